// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/EscapeCloses.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

class EscapeFilter : public QObject
{
public:
    explicit EscapeFilter(QWidget* window)
        : QObject(window),
          m_window(window)
    {
    }

protected:
    // The window sees a key after each control on the way up from the focus has let it pass.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        m_window->close();
        return true;
    }

private:
    QWidget* m_window;
};

} // namespace

void closeOnEscape(QWidget* window)
{
    window->installEventFilter(new EscapeFilter(window));
}

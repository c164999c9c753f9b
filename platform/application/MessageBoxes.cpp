// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application/MessageBoxes.h"

#include "platform/application/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString caption()
{
    return QString::fromLatin1(Messages::ApplicationTitle);
}

class MessageBoxSink : public MessageSink
{
public:
    void showMessage(const QString& text, const QString& detail) override
    {
        QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Ok, QApplication::activeWindow());
        box.setInformativeText(detail);
        box.exec();
    }
    void showError(const QString& text) override
    {
        QMessageBox::critical(QApplication::activeWindow(), caption(), text);
    }
};

} // namespace

void installMessageBoxes()
{
    static MessageBoxSink messageBoxes;
    Messages::setDefaultSink(&messageBoxes);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QPointer>

// A line editor laid over another control for a quick entry: open() shows it with a text and
// takes the focus; Enter raises submitted() and leaves it open, so that its owner can refuse the
// text (mark it invalid) or accept it and finish(); Escape, or the focus moving to another
// control of the window, closes it and raises cancelled(). Finishing hands the focus back to the
// control that had it when the editor opened.
class InlineEditor : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool invalid READ isInvalid WRITE setInvalid)

public:
    explicit InlineEditor(QWidget* parent = nullptr);

    void open(const QString& text);
    void finish();

    // An invalid text is marked until it is edited.
    bool isInvalid() const { return m_invalid; }
    void setInvalid(bool invalid);

signals:
    void submitted(const QString& text);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void close(bool giveFocusBack);

    bool m_invalid = false;
    bool m_closing = false;
    QPointer<QWidget> m_returnFocus;
};

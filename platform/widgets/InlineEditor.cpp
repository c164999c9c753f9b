// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/InlineEditor.h"

#include "platform/widgets/WidgetStyle.h"

#include <QFocusEvent>
#include <QKeyEvent>

InlineEditor::InlineEditor(QWidget* parent)
    : QLineEdit(parent)
{
    hide();
    connect(this, &QLineEdit::textEdited, this, [this] { setInvalid(false); });
}

void InlineEditor::open(const QString& text)
{
    if (QWidget* current = window()->focusWidget(); current != this)
        m_returnFocus = current;
    setInvalid(false);
    setText(text);
    selectAll();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void InlineEditor::finish()
{
    close(true);
}

void InlineEditor::close(bool giveFocusBack)
{
    if (isHidden())
        return;
    // Hiding moves the focus on; that focus change is this close, not a cancel.
    m_closing = true;
    if (giveFocusBack && m_returnFocus)
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    hide();
    m_closing = false;
}

void InlineEditor::setInvalid(bool invalid)
{
    if (invalid == m_invalid)
        return;
    m_invalid = invalid;
    QPalette marked;
    if (invalid) {
        marked = palette();
        marked.setColor(QPalette::Base, QColor(WidgetStyle::Editor::InvalidBase));
        marked.setColor(QPalette::Text, QColor(WidgetStyle::Editor::InvalidText));
    }
    // An empty palette falls back to the parent's, undoing the mark.
    setPalette(marked);
}

void InlineEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit submitted(text());
        return;
    case Qt::Key_Escape:
        event->accept();
        close(true);
        emit cancelled();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void InlineEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Its own context menu and a switch to another window leave the entry open: the focus comes back.
    const Qt::FocusReason reason = event->reason();
    if (m_closing || isHidden() || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    close(false);
    emit cancelled();
}

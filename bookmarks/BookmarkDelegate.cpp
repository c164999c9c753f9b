// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookmarks/BookmarkDelegate.h"

#include "bookmarks/BookmarkList.h"
#include "formats/ModeText.h"

#include <QComboBox>

// Edits the mode cell through a combo box and leaves the other cells to Qt's default editor. The
// view creates an editor, fills it, writes it back and destroys it; the middle two steps know the
// combo box by its type, not by the column. m_editor follows the open editor through these calls.
QWidget* BookmarkDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = nullptr;
    if (index.column() == BookmarkList::ModeColumn) {
        auto* modes = new QComboBox(parent);
        for (int mode = rmAM; mode < rmPowerOff; ++mode)
            modes->addItem(ModeText::name(TReceiverMode(mode)));
        editor = modes;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    // Kept in a QPointer, which turns null if the widget is deleted elsewhere.
    m_editor = editor;
    return editor;
}

void BookmarkDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* modes = qobject_cast<QComboBox*>(editor))
        modes->setCurrentText(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void BookmarkDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* modes = qobject_cast<QComboBox*>(editor))
        model->setData(index, modes->currentText());
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void BookmarkDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // A newer editor may already be open, so only the tracked one clears the pointer.
    if (editor == m_editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

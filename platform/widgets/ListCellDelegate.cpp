// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ListCellDelegate.h"

#include <QComboBox>

#include <utility>

// Edits the cells of one column through a combo box and leaves the other columns to
// QStyledItemDelegate. createEditor, setEditorData and setModelData make the same column test and
// must go on agreeing, because the casts to QComboBox rest on createEditor having made one for
// that column. The open editor is kept in m_editor from createEditor until destroyEditor.
ListCellDelegate::ListCellDelegate(List list, QObject* parent)
    : QStyledItemDelegate(parent),
      m_list(std::move(list))
{
}

QWidget* ListCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (index.column() != m_list.column) {
        m_editor = QStyledItemDelegate::createEditor(parent, option, index);
        return m_editor;
    }
    auto* names = new QComboBox(parent);
    names->setObjectName(m_list.editorName);
    names->addItems(m_list.names);
    if (m_list.takenAtOnce) {
        // The editor is made in a const function; the signals are the delegate's own.
        auto* self = const_cast<ListCellDelegate*>(this);
        connect(names, &QComboBox::activated, self, [self, names] {
            // Commit comes first, while the editor still holds the choice; closeEditor then lets
            // the view dispose of it.
            emit self->commitData(names);
            emit self->closeEditor(names);
        });
    }
    m_editor = names;
    return names;
}

void ListCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (index.column() != m_list.column) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    auto* names = static_cast<QComboBox*>(editor);
    // findText gives -1 for a value the list lacks; the first name is then shown, and a commit
    // would store it.
    names->setCurrentIndex(qMax(0, names->findText(index.data(Qt::EditRole).toString())));
}

void ListCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (index.column() != m_list.column) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

void ListCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Only the recorded editor is forgotten, so the late end of an older one leaves a newer one on
    // record.
    if (editor == m_editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

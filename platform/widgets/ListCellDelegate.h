// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

// Cells of one column edited as a choice from a fixed list of names instead of typed text, so
// that nothing the list lacks can be entered; the other columns edit as text. It knows the
// editor open, if any.
class ListCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct List
    {
        int column = 0;
        QStringList names;
        QString editorName; // the list's objectName
        bool takenAtOnce = false; // a choice from the opened list is taken as Enter takes it
    };

    ListCellDelegate(List list, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The editor open in a cell; null when none is.
    QWidget* openEditor() const { return m_editor; }

private:
    List m_list;
    mutable QPointer<QWidget> m_editor;
};

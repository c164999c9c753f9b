// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/window/ChannelModeDelegate.h"

#include "memory/ChannelMode.h"

#include <QComboBox>

QWidget* ChannelModeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* modes = new QComboBox(parent);
    modes->setObjectName(QStringLiteral("comboChannelMode"));
    modes->addItems(channelModeNames());
    // A choice from the opened list is taken at once, as a typed cell is on Enter. (The editor is
    // made in a const function; the signals are the delegate's own.)
    auto* self = const_cast<ChannelModeDelegate*>(this);
    connect(modes, &QComboBox::activated, self, [self, modes] {
        emit self->commitData(modes);
        emit self->closeEditor(modes);
    });
    return modes;
}

void ChannelModeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* modes = static_cast<QComboBox*>(editor);
    modes->setCurrentIndex(qMax(0, modes->findText(index.data(Qt::EditRole).toString())));
}

void ChannelModeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent),
      m_group(new QButtonGroup(this)),
      m_layout(new QGridLayout(this))
{
    // Tight margins, as a radio group's items sit close to its frame.
    m_layout->setContentsMargins(6, 2, 4, 4);
    m_layout->setSpacing(2);
    // Following the buttons' checks rather than their clicks catches every way a button gets
    // checked (mouse, keyboard, code); a click on the button already checked changes nothing.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            select(id);
    });
}

int RadioGroup::itemIndex() const
{
    return m_items.isEmpty() ? -1 : m_index;
}

void RadioGroup::setItemIndex(int index)
{
    if (m_items.isEmpty()) {
        m_index = qMax(-1, index);
        return;
    }
    select(clampedIndex(index));
}

void RadioGroup::setItems(const QStringList& items)
{
    if (items == m_items)
        return;
    const int previous = itemIndex();
    m_items = items;
    const int wanted = clampedIndex(m_index);
    m_index = previous;
    rebuildButtons();
    if (wanted == previous)
        showSelection(); // the new buttons start unchecked
    else
        select(wanted);
}

void RadioGroup::setColumns(int columns)
{
    columns = qMax(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    arrangeButtons();
}

int RadioGroup::clampedIndex(int index) const
{
    return qBound(-1, index, int(m_items.size()) - 1);
}

void RadioGroup::select(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    showSelection();
    emit itemIndexChanged(m_index);
    emit clicked();
}

void RadioGroup::showSelection()
{
    if (m_index >= 0) {
        m_buttons.at(m_index)->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // An exclusive group will not let its last checked button go.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    // Tab stops once in the group, on the selected item (the first while none is); the arrow keys
    // move between the items.
    const int tabStop = qMax(0, m_index);
    for (int id = 0; id < m_buttons.size(); ++id)
        m_buttons.at(id)->setFocusPolicy(id == tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void RadioGroup::rebuildButtons()
{
    for (QRadioButton* button : std::as_const(m_buttons)) {
        m_group->removeButton(button);
        // Detached at once, so that the children are the current items in order; deleted later,
        // because this may run inside one of the buttons' own signals.
        button->hide();
        button->setParent(nullptr);
        button->deleteLater();
    }
    m_buttons.clear();
    for (int id = 0; id < m_items.size(); ++id) {
        auto* button = new QRadioButton(m_items.at(id), this);
        m_group->addButton(button, id);
        m_buttons.append(button);
    }
    arrangeButtons();
}

void RadioGroup::arrangeButtons()
{
    for (QRadioButton* button : std::as_const(m_buttons))
        m_layout->removeWidget(button);
    const int count = int(m_buttons.size());
    const int rows = (count + m_columns - 1) / m_columns;
    for (int id = 0; id < count; ++id)
        m_layout->addWidget(m_buttons.at(id), id % rows, id / rows);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SelectedItem.h"

#include "platform/application/Errors.h"
#include "platform/widgets/RadioGroup.h"

#include <QComboBox>

// Reads the text of the selected item from a combo box or a radio group, throwing ListIndexError
// for an index outside the items.
QString selectedItem(const QComboBox* list)
{
    const int index = list->currentIndex();
    // A combo box with nothing selected reports -1.
    if (index < 0 || index >= list->count())
        throw ListIndexError(index);
    return list->itemText(index);
}

QString selectedItem(const RadioGroup* group)
{
    const int index = group->itemIndex();
    // Tested before at(), which requires a valid index.
    if (index < 0 || index >= group->items().size())
        throw ListIndexError(index);
    return group->items().at(index);
}

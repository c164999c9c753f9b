// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ListedText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

// Matches typed text to a combo box's items and words those items as a phrase. settleListText
// looks text up through listedIndex, where the first match wins.
int listedIndex(const QComboBox* list, const QString& text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString offeredItems(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    // No items give an empty string and a single one stands alone; takeLast below needs a
    // non-empty list.
    if (items.size() < 2)
        return items.join(QString());
    const QString last = items.takeLast();
    return items.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

bool settleListText(QComboBox* list)
{
    // The list must be editable, as lineEdit() is null otherwise.
    const QString text = list->lineEdit()->text();
    // With nothing selected itemText gives an empty string, so an empty field counts as settled.
    if (text == list->itemText(list->currentIndex()))
        return true;
    const int index = listedIndex(list, text);
    if (index >= 0) {
        list->setCurrentIndex(index);
        // The item's own spelling, also where the typed one differed in case or blanks.
        list->setEditText(list->itemText(index));
        return true;
    }
    list->setEditText(list->itemText(list->currentIndex()));
    return false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookmarks/BookmarkFilter.h"

#include "bookmarks/BookmarkList.h"

// Stands between the bookmark list and its table, passing on the rows that match the text and
// ordering them.
BookmarkFilter::BookmarkFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void BookmarkFilter::setFilterText(const QString& text)
{
    if (text == m_text)
        return;
    // Stored before the call below, which tests the rows against m_text.
    m_text = text;
    invalidateRowsFilter();
}

bool BookmarkFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto* list = qobject_cast<const BookmarkList*>(sourceModel());
    // Without a BookmarkList, or for a row past its end, the row is accepted without calling at.
    return !list || sourceRow >= list->rowCount() || matchesFilter(list->at(sourceRow), m_text);
}

bool BookmarkFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Compared as text, "10" would come before "7".
    if (left.column() == BookmarkList::FrequencyColumn)
        return left.data(BookmarkList::HertzRole).toLongLong() < right.data(BookmarkList::HertzRole).toLongLong();
    return QSortFilterProxyModel::lessThan(left, right);
}

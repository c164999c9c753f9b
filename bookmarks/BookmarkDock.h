// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bookmarks/Bookmark.h"

#include <QDockWidget>

class BookmarkFilter;
class BookmarkList;
class QLineEdit;
class QTableView;

// The bookmarks beside the receiver window (dwBookmarks): a filter box (edBookmarkFilter) over
// the table tvBookmarks. A double click or Enter on a row asks for its bookmark to be tuned; the
// name, tags and note are edited in place (F2).
class BookmarkDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit BookmarkDock(BookmarkList* bookmarks, QWidget* parent = nullptr);

    // Shows the bookmark at this index of the list, clearing a filter that hides it, and opens
    // its name for editing.
    void editName(qsizetype index);

signals:
    void tuneRequested(const Bookmark& bookmark);

private:
    void activated(const QModelIndex& index);

    BookmarkList* m_bookmarks;
    BookmarkFilter* m_filter;
    QLineEdit* edBookmarkFilter;
    QTableView* tvBookmarks;
};

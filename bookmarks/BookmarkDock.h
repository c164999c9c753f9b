// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bookmarks/Bookmark.h"

#include <QDockWidget>

class ListCellDelegate;
class BookmarkFilter;
class BookmarkList;
class QAction;
class QLineEdit;
class QTableView;

// The bookmarks beside the receiver window (dwBookmarks): a filter box (edBookmarkFilter) over
// the table tvBookmarks. A double click or Enter on a row asks for its bookmark to be tuned; each
// cell is edited in place (F2, or Edit in the row's context menu), the mode from a list; Delete
// (the key or the context menu) removes the current bookmark. From the filter box, Down goes to
// the list and Enter tunes the current match, else the first.
class BookmarkDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit BookmarkDock(BookmarkList* bookmarks, QWidget* parent = nullptr);

    // Shows the bookmark at this index of the list, clearing a filter that hides it, and opens
    // its name for editing, with the keyboard.
    void editName(qsizetype index);
    // Brings the dock and the keyboard to the filter box, its text selected.
    void focusFilter();
    // Remove and edit the current bookmark of the shown list, as the context menu's commands do;
    // false when the list is hidden or has no current bookmark.
    bool deleteCurrent();
    void editCurrent();

signals:
    void tuneRequested(const Bookmark& bookmark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activated(const QModelIndex& index);
    bool filterKeyPressed(int key);
    // Keys typed into the receiver window while the floating dock's editor waits for the
    // keyboard (the window manager has not moved it yet) go to the editor.
    bool passToEditor(QObject* watched, QEvent* event);

    BookmarkList* m_bookmarks;
    BookmarkFilter* m_filter;
    ListCellDelegate* m_delegate;
    QLineEdit* edBookmarkFilter;
    QTableView* tvBookmarks;
    QAction* actDeleteBookmark;
    QAction* actEditBookmark;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookmarks/BookmarkDock.h"

#include "bookmarks/BookmarkFilter.h"
#include "bookmarks/BookmarkList.h"
#include "formats/ModeText.h"
#include "platform/application/Guard.h"
#include "platform/application/Messages.h"
#include "platform/widgets/ListCellDelegate.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A bookmark's mode is any of the receiver's modes.
QStringList modeNames()
{
    QStringList names;
    // Stops short of rmPowerOff, which BookmarkList refuses as a bookmark's mode.
    for (int mode = rmAM; mode < rmPowerOff; ++mode)
        names.append(ModeText::name(TReceiverMode(mode)));
    return names;
}

} // namespace

// Builds the box and the table and puts m_filter between the list and the view. Indexes from the
// table are therefore the filter's, and must go through mapToSource before their row names a
// bookmark in m_bookmarks. The list is only pointed to, not owned.
BookmarkDock::BookmarkDock(BookmarkList* bookmarks, QWidget* parent)
    : QDockWidget(QStringLiteral("Bookmarks"), parent),
      m_bookmarks(bookmarks),
      m_filter(new BookmarkFilter(this)),
      m_delegate(new ListCellDelegate({BookmarkList::ModeColumn, modeNames(), {}, false}, this))
{
    setObjectName(QStringLiteral("dwBookmarks"));
    auto* contents = new QWidget(this);
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 4, 4, 4);
    edBookmarkFilter = new QLineEdit(contents);
    edBookmarkFilter->setObjectName(QStringLiteral("edBookmarkFilter"));
    edBookmarkFilter->setPlaceholderText(QStringLiteral("Filter: name, tag, note, mode or MHz"));
    edBookmarkFilter->setClearButtonEnabled(true);
    tvBookmarks = new QTableView(contents);
    tvBookmarks->setObjectName(QStringLiteral("tvBookmarks"));
    layout->addWidget(edBookmarkFilter);
    layout->addWidget(tvBookmarks);
    setWidget(contents);
    setTabOrder(edBookmarkFilter, tvBookmarks);

    m_filter->setSourceModel(bookmarks);
    tvBookmarks->setModel(m_filter);
    tvBookmarks->setItemDelegate(m_delegate);
    tvBookmarks->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvBookmarks->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click tunes; editing in place is F2's.
    tvBookmarks->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tvBookmarks->setSortingEnabled(true);
    // The filter keeps its rows sorted as they change, so a row can move once its frequency is
    // edited.
    tvBookmarks->sortByColumn(BookmarkList::FrequencyColumn, Qt::AscendingOrder);
    tvBookmarks->verticalHeader()->hide();
    // Tab leaves the list for the filter box; the arrows move within it.
    tvBookmarks->setTabKeyNavigation(false);
    tvBookmarks->horizontalHeader()->setStretchLastSection(true);
    resize(420, 300);

    // The row's commands: its context menu, and the Delete key while the list has the keyboard.
    actDeleteBookmark = new QAction(QStringLiteral("&Delete"), tvBookmarks);
    actDeleteBookmark->setObjectName(QStringLiteral("actDeleteBookmark"));
    actDeleteBookmark->setShortcut(QKeySequence::Delete);
    // Only the table itself having the focus counts: in the filter box or an open cell editor,
    // Delete still deletes text.
    actDeleteBookmark->setShortcutContext(Qt::WidgetShortcut);
    actEditBookmark = new QAction(QStringLiteral("&Edit"), tvBookmarks);
    actEditBookmark->setObjectName(QStringLiteral("actEditBookmark"));
    tvBookmarks->addAction(actDeleteBookmark);
    tvBookmarks->addAction(actEditBookmark);
    tvBookmarks->setContextMenuPolicy(Qt::ActionsContextMenu);

    edBookmarkFilter->installEventFilter(this);
    connect(edBookmarkFilter, &QLineEdit::textChanged, m_filter, &BookmarkFilter::setFilterText);
    connect(tvBookmarks, &QAbstractItemView::activated, this, &BookmarkDock::activated);
    // Removing may throw Error, when the file is unwritable or saving fails, and an exception must
    // not escape a slot into Qt's event loop.
    connect(actDeleteBookmark, &QAction::triggered, this, [this] { runGuarded([this] { deleteCurrent(); }); });
    connect(actEditBookmark, &QAction::triggered, this, &BookmarkDock::editCurrent);
    // A failed edit in a cell arrives as this signal, because setData does not throw it.
    connect(bookmarks, &BookmarkList::editNotSaved, this, [](const QString& reason) { Messages::ShowMessage(reason); });
}

// Takes a row of the list, not of the shown table, where sorting and filtering may have put it
// elsewhere.
void BookmarkDock::editName(qsizetype index)
{
    QModelIndex shown = m_filter->mapFromSource(m_bookmarks->index(int(index), BookmarkList::NameColumn));
    // A row the filter hides maps to an invalid index. Clearing the box emits textChanged, which
    // resets the filter before clear returns, so the second mapping can find the row.
    if (!shown.isValid()) {
        edBookmarkFilter->clear();
        shown = m_filter->mapFromSource(m_bookmarks->index(int(index), BookmarkList::NameColumn));
    }
    tvBookmarks->scrollTo(shown);
    tvBookmarks->setCurrentIndex(shown);
    // In a hidden dock the row is made current, but no editor is opened.
    if (!isVisible())
        return;
    tvBookmarks->setFocus(Qt::OtherFocusReason);
    tvBookmarks->edit(shown);
    // Floating, the dock is a window of its own: the keyboard must come to it, not stay with the
    // receiver window, where a space would flick the On/Off switch.
    activateWindow();
    // Watches the whole application's events until passToEditor finds the editor closed.
    // Installing the filter a second time does not make it run twice.
    if (isFloating() && m_delegate->openEditor())
        qApp->installEventFilter(this);
}

void BookmarkDock::focusFilter()
{
    // The dock may be closed, or lie behind others in a tab group, so it is shown and raised
    // before it takes the focus.
    show();
    raise();
    activateWindow();
    edBookmarkFilter->setFocus(Qt::ShortcutFocusReason);
    edBookmarkFilter->selectAll();
}

bool BookmarkDock::deleteCurrent()
{
    // With no current row the index is invalid and stays so through the mapping, which the next
    // check catches.
    const QModelIndex listed = m_filter->mapToSource(tvBookmarks->currentIndex());
    if (!isVisible() || !listed.isValid())
        return false;
    // The row must be the mapped one: the table's row 0 may be row 7 of the list.
    m_bookmarks->remove(listed.row());
    return true;
}

void BookmarkDock::editCurrent()
{
    const QModelIndex current = tvBookmarks->currentIndex();
    if (isVisible() && current.isValid())
        tvBookmarks->edit(current);
}

void BookmarkDock::activated(const QModelIndex& index)
{
    // Reached from the table's signal and from Enter in the filter box, both with an index of the
    // filter.
    const QModelIndex listed = m_filter->mapToSource(index);
    if (listed.isValid())
        emit tuneRequested(m_bookmarks->at(listed.row()));
}

// Events come from the filter box at all times, and from the whole application while a floating
// editor is waited for. Returning true keeps the event from its receiver.
bool BookmarkDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edBookmarkFilter && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric pad carries KeypadModifier, so that counts as unmodified.
        // Combinations such as Ctrl+Enter stay with the line edit.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return filterKeyPressed(key->key());
        return false;
    }
    return passToEditor(watched, event);
}

bool BookmarkDock::filterKeyPressed(int key)
{
    // With nothing shown there is no row to go to, and the line edit gets the key.
    if (m_filter->rowCount() == 0)
        return false;
    // Without a current row, the first one shown stands in for it.
    QModelIndex current = tvBookmarks->currentIndex();
    if (!current.isValid())
        current = m_filter->index(0, BookmarkList::NameColumn);
    switch (key) {
    case Qt::Key_Down:
        tvBookmarks->setCurrentIndex(current);
        tvBookmarks->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tvBookmarks->setCurrentIndex(current);
        activated(current);
        return true;
    default:
        return false;
    }
}

bool BookmarkDock::passToEditor(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    QWidget* editor = m_delegate->openEditor();
    // The editor has closed since the filter was installed, so the first key after that takes the
    // filter off and goes its usual way.
    if (!editor) {
        qApp->removeEventFilter(this);
        return false;
    }
    auto* target = qobject_cast<QWidget*>(watched);
    // Only keys bound for the parent's window are taken over. Once the dock is docked again, both
    // windows are the same and nothing is diverted.
    if (!target || !parentWidget() || target->window() != parentWidget()->window() || target->window() == window())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A copy is sent, and it may live on the stack because sendEvent does not take ownership. It
    // passes this filter too, but its target is in the dock's own window, so it is not forwarded
    // again.
    QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        ushort(key->count()));
    QCoreApplication::sendEvent(editor, &forwarded);
    // Asks again for the keyboard, so that later keys come to the dock directly.
    activateWindow();
    return true;
}

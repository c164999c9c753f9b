// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's bookmarks in the receiver window: the dock and its View menu entry (its place
// remembered in BookmarkDockPlace.cpp), the keyboard's way to it, tuning to a bookmark as a
// typed frequency is tuned, adding the radio's frequency and mode (never twice on one channel),
// deleting the chosen one, the name of the bookmark the radio is on, under the display, and the
// exchange with Gqrx's and CHIRP's files.

#include "receiver/TfrmReceiver.h"

#include "bookmarks/BookmarkDock.h"
#include "bookmarks/BookmarkExchange.h"
#include "bookmarks/BookmarkList.h"
#include "frequency/FrequencyText.h"
#include "link/ReceiverLink.h"
#include "platform/application/Guard.h"
#include "platform/application/Messages.h"
#include "platform/registry/RememberedFolders.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace {

// The folder of the files exchanged with other programs, remembered for the file dialogs.
const QString BookmarkFiles = QStringLiteral("Bookmarks");

// "1 bookmark", "12 bookmarks"
QString counted(qsizetype count, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace

void TfrmReceiver::createBookmarks()
{
    m_bookmarks = new BookmarkList(BookmarkFile(), this);
    // Floating at first: docked, it would change the window's designed size. Hidden before it
    // floats, or it would flash up as a window of its own before the receiver window.
    dwBookmarks = new BookmarkDock(m_bookmarks, this);
    dwBookmarks->hide();
    dwBookmarks->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, dwBookmarks);
    dwBookmarks->setFloating(true);
    // Docked, the dock widens the window by its own width instead of squeezing the panels.
    m_designedWidth = width();
    connect(dwBookmarks, &QDockWidget::topLevelChanged, this, &TfrmReceiver::fitToDock);
    connect(dwBookmarks, &QDockWidget::visibilityChanged, this, &TfrmReceiver::fitToDock);

    QAction* mnuBookmarks = dwBookmarks->toggleViewAction();
    mnuBookmarks->setObjectName(QStringLiteral("mnuBookmarks"));
    mnuBookmarks->setText(QStringLiteral("&Bookmarks"));
    // The dock's own show and hide command heads the form's View menu.
    mnuView->insertAction(mnuAddBookmark, mnuBookmarks);
    // The shortcuts work wherever the focus is in the window, the floating dock included; Find
    // brings the keyboard to the dock, a window of its own while it floats, out of Tab's reach.
    for (QAction* command : {mnuAddBookmark, mnuFindBookmark}) {
        dwBookmarks->addAction(command);
        command->setShortcutContext(Qt::WindowShortcut);
    }

    connect(dwBookmarks, &BookmarkDock::tuneRequested, this, guardedSlot(this, &TfrmReceiver::TuneToBookmark));
    connect(mnuAddBookmark, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuAddBookmarkClick));
    connect(mnuFindBookmark, &QAction::triggered, dwBookmarks, &BookmarkDock::focusFilter);
    connect(mnuDeleteBookmark, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuDeleteBookmarkClick));
    connect(mnuImportBookmarks, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuImportBookmarksClick));
    connect(mnuExportBookmarks, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuExportBookmarksClick));
    for (auto changed : {&ReceiverLink::frequencyChanged, &ReceiverLink::simulatedFrequencyChanged})
        connect(link, changed, this, &TfrmReceiver::ShowBookmarkName);
    connect(link, &ReceiverLink::ghzBandChanged, this, &TfrmReceiver::ShowBookmarkName);
    connect(link, &ReceiverLink::simulationChanged, this, &TfrmReceiver::ShowBookmarkName);
    connect(this, &TfrmReceiver::ReadyChanged, this, &TfrmReceiver::ShowBookmarkName);
    connect(m_bookmarks, &QAbstractItemModel::dataChanged, this, &TfrmReceiver::ShowBookmarkName);
    connect(m_bookmarks, &QAbstractItemModel::rowsInserted, this, &TfrmReceiver::ShowBookmarkName);
    connect(m_bookmarks, &QAbstractItemModel::rowsRemoved, this, &TfrmReceiver::ShowBookmarkName);

    m_bookmarksShownAtStart = true;
}

void TfrmReceiver::TuneToBookmark(const Bookmark& bookmark)
{
    // As a typed frequency: one the radio cannot take (outside the bands, or in the other band
    // than its GHz switch) is refused in words.
    if (const std::optional<QString> refused = link->tuneRefusal(bookmark.hertz)) {
        ShowNotice(*refused);
        return;
    }
    SetFrequency(bookmark.hertz);
    // The mode as the selector sends it; where there is no radio to send it to, or the stand-in
    // takes none from the selector, it is taken as known.
    if (!GetReady() || !SendMode(bookmark.mode))
        SetMode(bookmark.mode);
}

void TfrmReceiver::mnuAddBookmarkClick()
{
    if (!GetReady()) {
        Messages::ShowMessage(QStringLiteral("Connect to the radio, or simulate it, to bookmark its frequency."));
        return;
    }
    const qint64 hertz = CurrentValues().frequency;
    const std::optional<qsizetype> listed = m_bookmarks->indexAt(hertz);
    if (listed) {
        // Not a second bookmark on the same channel: the one there is offered for a new name.
        sbReceiverPanel3->setText(QStringLiteral("Bookmarked already as \"%1\": its name is open to edit")
                                      .arg(m_bookmarks->at(*listed).name));
    } else {
        // Named by its frequency until the listener types a name over it.
        m_bookmarks->add({QStringLiteral("%1 MHz").arg(megahertzText(hertz)), hertz, FMode(), {}, {}});
    }
    dwBookmarks->show();
    dwBookmarks->raise();
    dwBookmarks->editName(listed.value_or(m_bookmarks->rowCount() - 1));
}

void TfrmReceiver::mnuDeleteBookmarkClick()
{
    if (!dwBookmarks->deleteCurrent()) {
        sbReceiverPanel3->setText(QStringLiteral("Choose the bookmark to delete in the list"));
        dwBookmarks->show();
    }
}

void TfrmReceiver::ShowBookmarkName()
{
    lblBookmark->setText(GetReady() ? m_bookmarks->nameAt(CurrentValues().frequency) : QString());
}

void TfrmReceiver::mnuImportBookmarksClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import bookmarks"),
                                                      RememberedFolders::startIn(BookmarkFiles), FrequencyFile::dialogFilters());
    if (path.isEmpty())
        return;
    RememberedFolders::remember(BookmarkFiles, path);
    ImportBookmarks(path);
}

void TfrmReceiver::mnuExportBookmarksClick()
{
    QString filter;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export bookmarks"),
                                                      RememberedFolders::startIn(BookmarkFiles, QStringLiteral("bookmarks.csv")),
                                                      FrequencyFile::dialogFilters(), &filter);
    if (path.isEmpty())
        return;
    RememberedFolders::remember(BookmarkFiles, path);
    ExportBookmarks(path, FrequencyFile::formatOfFilter(filter));
}

void TfrmReceiver::ImportBookmarks(const QString& path)
{
    const BookmarkExchange::Offered offered = BookmarkExchange::readFile(path);
    m_bookmarkTagColours.insert(offered.tagColours);
    const qsizetype added = m_bookmarks->addAll(offered.bookmarks);
    QString summary =
        QStringLiteral("%1 added from %2")
            .arg(counted(added, QStringLiteral("bookmark"), QStringLiteral("bookmarks")), QFileInfo(path).fileName());
    if (const qsizetype listed = offered.bookmarks.size() - added; listed > 0)
        summary += QStringLiteral(", %1 listed already").arg(listed);
    ShowNotice(summary);
    dwBookmarks->show();
    dwBookmarks->raise();
    if (!offered.rejected.isEmpty()) {
        Messages::ShowMessage(
            QStringLiteral("%1; %2 could not be used:")
                .arg(summary, counted(offered.rejected.size(), QStringLiteral("row"), QStringLiteral("rows"))),
            FrequencyFile::rejectedReport(offered.rejected));
    }
}

void TfrmReceiver::ExportBookmarks(const QString& path, FrequencyFile::Format format)
{
    const QList<Bookmark>& bookmarks = m_bookmarks->bookmarks();
    BookmarkExchange::writeFile(path, format, bookmarks, m_bookmarkTagColours);
    ShowNotice(
        QStringLiteral("%1 exported to %2")
            .arg(counted(bookmarks.size(), QStringLiteral("bookmark"), QStringLiteral("bookmarks")),
                 QFileInfo(path).fileName()));
}

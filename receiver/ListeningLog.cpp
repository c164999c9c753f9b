// SPDX-License-Identifier: GPL-3.0-or-later
// The listening log in the receiver window: the radio's rests recorded from its link, named from
// the bookmarks, kept in the history, and shown in their own window from the Tools menu; a file
// that cannot be saved is told.

#include "receiver/TfrmReceiver.h"

#include "bookmarks/BookmarkList.h"
#include "listening/ListeningHistory.h"
#include "listening/RestRecorder.h"
#include "listening/TfrmListeningLog.h"
#include "platform/application/Guard.h"
#include "platform/application/Messages.h"
#include "platform/widgets/WindowDoor.h"

#include <utility>

void TfrmReceiver::createListeningLog()
{
    m_listening = new ListeningHistory(ListeningHistory::defaultPath(), ListeningHistory::DefaultCapacity, this);
    m_rests = new RestRecorder(ListeningClock::system(), this);
    m_rests->setBookmarkNames([this](qint64 hertz) { return m_bookmarks ? m_bookmarks->nameAt(hertz) : QString(); });
    m_rests->watch(link);
    connect(m_rests, &RestRecorder::rested, m_listening, &ListeningHistory::append);

    auto* mnuListeningLog = new QAction(QStringLiteral("&Listening Log"), this);
    mnuListeningLog->setObjectName(QStringLiteral("mnuListeningLog"));
    mnuTools->addAction(mnuListeningLog);
    connect(mnuListeningLog, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuListeningLogClick));

    connect(m_listening, &ListeningHistory::saveFailed, this, &TfrmReceiver::ShowListeningLogNotSaved);
    connect(m_listening, &ListeningHistory::savedAgain, this, [this] {
        if (!m_listeningNotSaved.isEmpty() && sbReceiverPanel3->text() == m_listeningNotSaved)
            sbReceiverPanel3->clear();
        m_listeningNotSaved.clear();
    });
}

void TfrmReceiver::ShowListeningLogNotSaved(const QString& text)
{
    // The status bar says so while it lasts; the message comes once a run, not at every rest.
    m_listeningNotSaved = u' ' + text + u' ';
    sbReceiverPanel3->setText(m_listeningNotSaved);
    if (!std::exchange(m_listeningNotSavedTold, true))
        Messages::ShowMessage(text
                              + QStringLiteral(". Its rows are kept in the window, and saved as soon as the file can "
                                               "be written again."));
}

RestRecorder* TfrmReceiver::Rests() const
{
    return m_rests;
}

void TfrmReceiver::mnuListeningLogClick()
{
    openWindow(m_listeningLog, this, [this] { return new TfrmListeningLog(m_listening, this); });
}

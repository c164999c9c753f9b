// SPDX-License-Identifier: GPL-3.0-or-later
// The listening log in the receiver window: the radio's rests recorded from its link, named from
// the bookmarks, kept in the history, and shown in their own window from the Tools menu.

#include "receiver/TfrmReceiver.h"

#include "bookmarks/BookmarkList.h"
#include "listening/ListeningHistory.h"
#include "listening/RestRecorder.h"
#include "listening/TfrmListeningLog.h"
#include "platform/application/Guard.h"
#include "platform/widgets/ScreenFit.h"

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

    if (!m_listening->loadReport().isEmpty()) {
        sbReceiverPanel3->setText(QStringLiteral(" The listening log file was damaged: see its tooltip "));
        sbReceiverPanel3->setToolTip(m_listening->loadReport());
    }
}

RestRecorder* TfrmReceiver::Rests() const
{
    return m_rests;
}

void TfrmReceiver::mnuListeningLogClick()
{
    // One window beside the receiver, not modal: choosing the item again brings it to the front.
    if (!m_listeningLog) {
        m_listeningLog = new TfrmListeningLog(m_listening, this);
        placeOver(m_listeningLog, this);
    }
    m_listeningLog->show();
    m_listeningLog->raise();
    m_listeningLog->activateWindow();
}

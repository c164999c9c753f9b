// SPDX-License-Identifier: GPL-3.0-or-later
// Looking for the radio: the read-frequency frame twice, a wait for any frequency frame, then
// one more frame and a second wait; a frequency frame during the second wait finds it. A wait
// that has its frame ends once the radio has answered every request of that wait, so that the
// next frame never goes out over a reply still coming.

#include "link/ReceiverLink.h"

#include "platform/serial/DataPacket.h"

#include <QTimer>

#include <utility>

void ReceiverLink::search(Done done)
{
    if (m_searchRound > 0 || !isOpen()) {
        tell(done, Outcome::NotSent);
        return;
    }
    m_searchDone = std::move(done);
    m_found = false;
    try {
        send(CivFrame::readFrequency(m_radioAddress));
    } catch (const std::exception&) {
        endSearch(Outcome::Lost);
        return;
    }
    searchWait(1);
}

bool ReceiverLink::searching() const
{
    return m_searchRound > 0;
}

void ReceiverLink::searchWait(int round)
{
    if (round > 2) {
        endSearch(Outcome::TimedOut);
        return;
    }
    m_searchRound = round;
    // The first wait answers the search's opening frame too.
    m_searchRepliesOwed = round == 1 ? 2 : 1;
    m_searchHeard = false;
    // Every wait begins with a request of its own.
    try {
        send(CivFrame::readFrequency(m_radioAddress));
    } catch (const std::exception&) {
        endSearch(Outcome::Lost);
        return;
    }
    startReplyWait(ReplyWaitMs);
}

void ReceiverLink::searchTookFrequency(Source source)
{
    if (source == Source::Reply && m_searchRepliesOwed > 0)
        --m_searchRepliesOwed;
    m_searchHeard = true;
    if (m_searchRepliesOwed == 0)
        searchRoundEnded();
}

void ReceiverLink::searchRoundEnded()
{
    stopReplyWait();
    if (m_searchRound == 1) {
        searchWait(2);
        return;
    }
    if (!m_searchHeard) {
        endSearch(Outcome::TimedOut);
        return;
    }
    m_found = true;
    pdGetFreqTx->setEnabled(true);
    pdGetModeTx->setEnabled(true);
    pdGetMode->setEnabled(true);
    endSearch(Outcome::Confirmed);
    // The search reads only the frequency; the mode the radio is in is asked once after it.
    if (m_found)
        readMode();
}

void ReceiverLink::endSearch(Outcome outcome)
{
    stopReplyWait();
    m_searchRound = 0;
    if (m_searchDone)
        std::exchange(m_searchDone, {})(outcome);
}

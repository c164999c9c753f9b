// SPDX-License-Identifier: GPL-3.0-or-later
// How long a request waits for the radio, and what becomes of replies that come late or broken.
// Until the radio has answered since the port opened, every request waits the fixed ReplyWaitMs.
// Then the wait follows the radio: a few times the slowest it has been to answer, so that a
// request it answers with silence (a blank memory channel) costs little. A timed-out request's
// replies may still come within the old wait: they are taken as late ones (the radio's report
// all the same) and widen the wait, but never end the next request. A reply broken by a
// collision on the bus sends the request again after a short random pause. A wait runs out only
// once the port has been looked at past its deadline, as a reply matcher's frame deadline does.

#include "link/ReceiverLink.h"
#include "platform/serial/ComPort.h"

#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

namespace {

// The pause before frames go out again after a collision: a reply's time on the line, so that
// one still coming ends the pause instead of meeting our frames, and a random part, so that two
// controllers that collided do not collide again.
constexpr qsizetype LongestReplyBytes = 11;
constexpr int CollisionPauseMinMs = 10;
constexpr int CollisionPauseMaxMs = 40;

constexpr qint64 NsPerMs = 1'000'000;

// How soon a wait held back by bytes unread at its deadline looks again, once the port has read them.
constexpr int LookAgainMs = 5;

} // namespace

void ReceiverLink::startReplyWait(int ms)
{
    ++m_replyWait;
    m_replyDeadlineNs = monotonicNs() + qint64(ms) * NsPerMs;
    tmrTimeOut->start(ms);
}

void ReceiverLink::stopReplyWait()
{
    ++m_replyWait;
    tmrTimeOut->stop();
}

void ReceiverLink::replyWaitRanOut(quint64 wait, bool readsDelivered)
{
    // Ended meanwhile by what the port delivered, or another wait begun.
    if (wait != m_replyWait)
        return;
    if (m_lookedAtNs < m_replyDeadlineNs) {
        // Nobody has looked at the port since the deadline passed: bytes that wait unread came
        // while the program was held up, and are in time.
        if (pdComPort->bytesUnread() > 0) {
            tmrTimeOut->start(LookAgainMs);
            return;
        }
    } else if (!readsDelivered) {
        // Read after the deadline, before anyone looked: in time too. Their frames reach the
        // matchers from the event loop, ahead of this second look.
        QMetaObject::invokeMethod(
            this, [this, wait] { replyWaitRanOut(wait, true); }, Qt::QueuedConnection);
        return;
    }
    ++m_replyWait;
    if (m_searchRound > 0)
        searchRoundEnded();
    else
        requestTimedOut();
}

int ReceiverLink::replyWaitMs() const
{
    if (!m_slowestReplyMs)
        return ReplyWaitMs;
    return std::clamp(ReplyWaitFactor * *m_slowestReplyMs, ReplyWaitFloorMs, ReplyWaitMs);
}

std::optional<int> ReceiverLink::slowestReplyMs() const
{
    return m_slowestReplyMs;
}

void ReceiverLink::noteReplyTime(qint64 sentAtNs, int lineMs)
{
    const qint64 tookNs = monotonicNs() - sentAtNs;
    m_fastestReplyNs = std::min(m_fastestReplyNs.value_or(tookNs), tookNs);
    // The line time is what the bytes need at best; a line that carries them faster (a
    // pseudo-terminal) makes the radio look no slower than instant.
    const int beyondLineMs = int(std::max<qint64>(0, tookNs / NsPerMs - lineMs));
    m_slowestReplyMs = std::max(m_slowestReplyMs.value_or(0), beyondLineMs);
}

void ReceiverLink::expectLateReplies(const Request& request)
{
    const int shortenedBy = ReplyWaitMs - replyWaitMs();
    if (request.repliesOwed <= 0 || shortenedBy <= 0)
        return;
    m_late = LateReplies{request.kind, request.repliesOwed, request.sentAtNs, request.lineMs,
                         request.sentAtNs + qint64(ReplyWaitMs + request.lineMs) * NsPerMs};
}

bool ReceiverLink::tookLateReply(Request::Kind kind)
{
    if (!m_late)
        return false;
    const qint64 now = monotonicNs();
    if (now >= m_late->untilNs) {
        m_late.reset();
        return false;
    }
    // Tunes and frequency reads are answered by the same frames.
    const auto answeredAlike = [](Request::Kind one, Request::Kind other) {
        const auto frequency = [](Request::Kind of) {
            return of == Request::Kind::Tune || of == Request::Kind::ReadFrequency;
        };
        return one == other || (frequency(one) && frequency(other));
    };
    if (!answeredAlike(kind, m_late->kind))
        return false;
    // The request on the line takes the reply as its own once the radio could have answered it:
    // half the quickest answer seen, since its frames cannot be answered before they are out.
    if (m_onWire && !m_queue.isEmpty() && m_queue.first().repliesOwed > 0) {
        const Request& head = m_queue.first();
        if (answeredAlike(head.kind, kind) && (!m_fastestReplyNs || now - head.sentAtNs >= *m_fastestReplyNs / 2))
            return false;
    }
    noteReplyTime(m_late->sentAtNs, m_late->lineMs);
    if (--m_late->owed <= 0)
        m_late.reset();
    return true;
}

void ReceiverLink::collided()
{
    if (!m_onWire || m_queue.isEmpty() || m_resend->isActive())
        return;
    Request& head = m_queue.first();
    if (head.resends >= CollisionResends)
        return;
    ++head.resends;
    head.repliesOwedAtCollision = head.repliesOwed;
    stopReplyWait();
    m_resend->start(lineTimeMs(LongestReplyBytes)
                    + int(QRandomGenerator::global()->bounded(CollisionPauseMinMs, CollisionPauseMaxMs + 1)));
}

void ReceiverLink::resend()
{
    if (!m_onWire || m_queue.isEmpty())
        return;
    const Request& head = m_queue.first();
    // A reply came during the pause: the radio had the request after all, and its wait goes on.
    if (head.repliesOwed < head.repliesOwedAtCollision) {
        startReplyWait(replyWaitMs() + lineTimeMs(head.repliesOwed * LongestReplyBytes));
        return;
    }
    m_onWire = false;
    startNext();
}

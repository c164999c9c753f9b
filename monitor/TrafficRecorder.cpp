// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/TrafficRecorder.h"

#include "link/ReceiverLink.h"
#include "monitor/FrameDescriber.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

// Turns a link's signals into rows, emitted through recorded(). Sent frames become rows at once
// and also join a queue of frames awaiting their echo; received bytes pass through the splitter,
// and each piece it yields is matched against that queue or described as it is. A single-shot
// timer flushes bytes the splitter still holds once the line falls quiet. Nothing is recorded
// until start() connects the signals.
TrafficRecorder::TrafficRecorder(ReceiverLink* link, QObject* parent)
    : QObject(parent),
      m_link(link),
      m_quiet(new QTimer(this))
{
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(QuietMs);
    connect(m_quiet, &QTimer::timeout, this, &TrafficRecorder::takeQuiet);
}

void TrafficRecorder::start()
{
    // A second set of connections would emit every row twice.
    if (isRecording())
        return;
    // Bytes that came while nobody watched may have ended mid-frame: begin afresh.
    restart();
    m_connections = {
        connect(m_link, &ReceiverLink::opened, this, &TrafficRecorder::markOpening),
        connect(m_link, &ReceiverLink::frameSent, this, &TrafficRecorder::takeSent),
        connect(m_link, &ReceiverLink::bytesReceived, this, &TrafficRecorder::takeReceived),
    };
}

void TrafficRecorder::stop()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // Otherwise bytes still held could turn into a row after the stop.
    m_quiet->stop();
}

bool TrafficRecorder::isRecording() const
{
    return !m_connections.isEmpty();
}

void TrafficRecorder::restart()
{
    m_splitter.reset();
    m_awaitingEcho.clear();
    m_quiet->stop();
    // With the wall clock at 1,700,000,000,000 ms and the monotonic clock at 5,000,000,000 ns, the
    // offset is 1,699,999,995,000; a stamp one second later then gives 1,700,000,001,000.
    m_clockOffsetMs = QDateTime::currentMSecsSinceEpoch() - ReceiverLink::monotonicNs() / 1'000'000;
}

void TrafficRecorder::markOpening()
{
    // Comes first, because clockMs() below needs the fresh offset.
    restart();
    const qint64 at = clockMs(m_link->openedAtNs());
    const QString date = QDateTime::fromMSecsSinceEpoch(at).toString(QStringLiteral("yyyy-MM-dd"));
    emit recorded({at, TrafficRow::Direction::Received, TrafficRow::Kind::Opening, {},
                   QStringLiteral("%1 opened, %2").arg(m_link->portName(), date)});
}

void TrafficRecorder::takeSent(const QByteArray& frame, qint64 atNs)
{
    // Bounds the queue when no echoes come back: the oldest frame gives way to the new one.
    if (m_awaitingEcho.size() >= size_t(MostAwaitingEcho))
        m_awaitingEcho.pop_front();
    m_awaitingEcho.push_back({frame, atNs});
    emit recorded(
        {clockMs(atNs), TrafficRow::Direction::Sent, TrafficRow::Kind::Frame, frame, describeFrame(frame)});
}

void TrafficRecorder::takeReceived(const QByteArray& bytes, qint64 atNs)
{
    takePieces(m_splitter.feed(bytes, atNs));
    // Starting a running timer begins its interval again, so the quiet time counts from the latest
    // bytes.
    if (m_splitter.holdsBytes())
        m_quiet->start();
    else
        m_quiet->stop();
}

void TrafficRecorder::takeQuiet()
{
    takePieces(m_splitter.flush());
}

void TrafficRecorder::takePieces(const QList<FrameSplitter::Piece>& pieces)
{
    using Kind = FrameSplitter::Piece::Kind;
    for (const FrameSplitter::Piece& piece : pieces) {
        TrafficRow row{
            clockMs(piece.atNs), TrafficRow::Direction::Received, TrafficRow::Kind::Frame, piece.bytes, {}};
        switch (piece.kind) {
        case Kind::Frame:
            if (isEcho(piece.bytes, piece.atNs)) {
                row.kind = TrafficRow::Kind::Echo;
                row.meaning = describeEcho(piece.bytes);
            } else {
                row.meaning = describeFrame(piece.bytes);
            }
            break;
        case Kind::Noise:
            row.kind = TrafficRow::Kind::Noise;
            row.meaning = describeNoise(piece.bytes);
            break;
        case Kind::Collision:
            row.kind = TrafficRow::Kind::Collision;
            row.meaning = describeCollision(piece.bytes);
            break;
        }
        emit recorded(row);
    }
}

// The oldest sent frame with the same bytes is the one the bus returns first.
bool TrafficRecorder::isEcho(const QByteArray& frame, qint64 atNs)
{
    // Frames queue in the order they were sent, so expired ones are at the front. One sent at 1 s
    // still matches at exactly 3 s, but not later.
    while (!m_awaitingEcho.empty() && atNs - m_awaitingEcho.front().atNs > EchoWindowNs)
        m_awaitingEcho.pop_front();
    const auto sent = std::find_if(m_awaitingEcho.begin(), m_awaitingEcho.end(),
                                   [&](const SentFrame& candidate) { return candidate.bytes == frame; });
    if (sent == m_awaitingEcho.end())
        return false;
    // Each sent frame accounts for one echo: a second identical arrival is an ordinary frame
    // unless another copy waits. The call thus changes the queue and must run once per received
    // frame.
    m_awaitingEcho.erase(sent);
    return true;
}

qint64 TrafficRecorder::clockMs(qint64 atNs) const
{
    return m_clockOffsetMs + atNs / 1'000'000;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/PacedLine.h"

#include <algorithm>

namespace virtualr7000 {

namespace {

// Paces bytes by a schedule kept in nanoseconds: send queues them and release hands on those whose
// time has come. At 9600 baud a byte takes 1,041,666 ns.
constexpr int BitsPerByte = 10;
constexpr qint64 NsPerSecond = 1'000'000'000;
constexpr qint64 NsPerMs = 1'000'000;

} // namespace

PacedLine::PacedLine(int baud, Sink sink, QObject* parent)
    : QObject(parent),
      m_sink(std::move(sink)),
      m_byteTimeNs(NsPerSecond * BitsPerByte / baud)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PacedLine::release);
}

void PacedLine::send(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // An idle line starts its schedule afresh; otherwise new bytes follow those already queued.
    if (m_queue.isEmpty())
        m_nextDueNs = m_clock.nsecsElapsed() + m_byteTimeNs;
    m_queue.append(bytes);
    if (!m_timer.isActive())
        m_timer.start(int((m_nextDueNs - m_clock.nsecsElapsed() + NsPerMs - 1) / NsPerMs));
}

void PacedLine::release()
{
    const qint64 now = m_clock.nsecsElapsed();
    qsizetype due = 0;
    while (due < m_queue.size() && m_nextDueNs <= now) {
        ++due;
        // Stepping from the due time, not from now, keeps a late timer from slowing the line.
        m_nextDueNs += m_byteTimeNs;
    }
    if (due > 0) {
        const QByteArray bytes = m_queue.first(due);
        // The bytes leave the queue before the sink runs, so idle() is already up to date inside
        // it.
        m_queue.remove(0, due);
        m_sink(bytes);
    }
    if (!m_queue.isEmpty()) {
        const qint64 wait = std::max<qint64>(m_nextDueNs - now, 0);
        m_timer.start(int(std::max<qint64>((wait + NsPerMs - 1) / NsPerMs, 1)));
    }
}

} // namespace virtualr7000

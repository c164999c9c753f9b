// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/CaptureFeed.h"

#include <algorithm>

namespace {

// Turns incoming samples into levels, squelch changes and a bounded history that the owner's
// thread reads later. take() announces waiting samples once, and takeWaiting() arms the next
// announcement. Each squelch change stays queued until squelchHeard() and holds back the samples
// after it, so that audio and news keep their order.
constexpr qint64 SamplesPerMs = CaptureFeed::SampleRate / 1000;

} // namespace

CaptureFeed::CaptureFeed()
    : m_history(qsizetype(HistoryMs) * SamplesPerMs)
{
}

// The lock is held only for the history and what the owner's thread sets or reads; the levels
// and the squelch are this thread's own, and the listener is told after the lock is let go.
void CaptureFeed::take(const qint16* samples, qsizetype count, Listener& listener)
{
    {
        QMutexLocker locker(&m_lock);
        m_history.append(samples, count);
        if (m_settingsChanged) {
            m_squelch.setSettings(m_settings);
            m_settingsChanged = false;
        }
    }
    m_levels.feed(samples, count, [&](double db, qint64 samplesSoFar) {
        if (m_squelch.take(db, samplesSoFar / SamplesPerMs)) {
            {
                // Queued before the listener is told, as it may call takeWaiting() at once. For a
                // block ending at sample 480, 480 is queued but 240, the block's start, is told.
                QMutexLocker locker(&m_lock);
                m_unheard.append(samplesSoFar);
            }
            listener.squelchChanged(m_squelch.isOpen(), samplesSoFar - BlockLevels::BlockSamples);
        }
        if (samplesSoFar - m_lastReport >= LevelReportMs * SamplesPerMs) {
            m_lastReport = samplesSoFar;
            listener.levelMeasured(db);
        }
    });
    m_taken.store(m_levels.samplesTaken(), std::memory_order_relaxed);
    bool wake = false;
    {
        QMutexLocker locker(&m_lock);
        if (m_following && !m_waitingSaid) {
            m_waitingSaid = true;
            wake = true;
        }
    }
    if (wake)
        listener.samplesWaiting();
}

void CaptureFeed::setSquelch(const SquelchSettings& settings)
{
    QMutexLocker locker(&m_lock);
    m_settings = settings;
    m_settingsChanged = true;
}

void CaptureFeed::follow(bool on)
{
    QMutexLocker locker(&m_lock);
    if (on == m_following)
        return;
    m_following = on;
    // Earlier samples are left to heldSince().
    m_readFrom = m_history.end();
    m_waitingSaid = false;
}

void CaptureFeed::takeWaiting(QList<qint16>* into)
{
    into->clear();
    QMutexLocker locker(&m_lock);
    // Reading from 1000 with a change queued at 1440 and the history ending at 2400, this call
    // stops at 1440; the rest waits for squelchHeard().
    const qint64 until = m_unheard.isEmpty() ? m_history.end() : std::min(m_unheard.first(), m_history.end());
    m_history.copy(m_readFrom, until, into);
    // A change queued before following began may lie behind m_readFrom, which must not move back.
    m_readFrom = std::max(m_readFrom, until);
    m_waitingSaid = false;
}

void CaptureFeed::squelchHeard()
{
    QMutexLocker locker(&m_lock);
    if (!m_unheard.isEmpty())
        m_unheard.removeFirst();
}

QList<qint16> CaptureFeed::heldSince(qint64 from) const
{
    QList<qint16> samples;
    QMutexLocker locker(&m_lock);
    // Ends where takeWaiting() will begin, so the two join without gap or overlap.
    m_history.copy(from, m_following ? m_readFrom : m_history.end(), &samples);
    return samples;
}

void CaptureFeed::reset()
{
    // Touched without the lock, so the stream must have stopped first. The sample count is not
    // reset: positions run on across inputs.
    m_squelch.reset();
    QMutexLocker locker(&m_lock);
    m_history.clear();
    m_readFrom = m_history.end();
    m_waitingSaid = false;
    m_unheard.clear();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/BlockLevels.h"
#include "audio/LevelSquelch.h"
#include "audio/SampleHistory.h"

#include <QList>
#include <QMutex>
#include <QtGlobal>

#include <atomic>

// What is done with the captured samples where they arrive (the sound server's thread): the
// block levels, the level squelch and the history that a recording's pre-roll comes from. Only
// what changed goes on to the thread that owns the capture, through a Listener: the squelch
// opening or closing, the level at most every LevelReportMs of samples, and a call that samples
// are waiting while someone takes them (follow()).
//
// One thread feeds (take); the owner's thread does the rest. reset() is the owner's alone, while
// nothing feeds.
class CaptureFeed
{
public:
    static constexpr int SampleRate = BlockLevels::SampleRate;
    static constexpr int LevelReportMs = 50;
    // As much as a recording's pre-roll needs, and what the owner's thread may fall behind by
    // before it misses samples.
    static constexpr int HistoryMs = 2500;

    // Called on the feeding thread, outside the feed's lock.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Position: the count of samples taken before the block that opened or closed it.
        virtual void squelchChanged(bool open, qint64 position) = 0;
        virtual void levelMeasured(double db) = 0;
        // Said once until takeWaiting() has taken them.
        virtual void samplesWaiting() = 0;
    };

    CaptureFeed();

    void take(const qint16* samples, qsizetype count, Listener& listener);
    // Samples taken since the feed was made, over every input.
    qint64 samplesTaken() const { return m_taken.load(std::memory_order_relaxed); }

    void setSquelch(const SquelchSettings& settings);

    // While following, every sample from the position of the call on waits for takeWaiting().
    void follow(bool on);
    // The waiting samples, appended to into (emptied first): up to the end of the block that
    // moved the squelch, while the owner has not yet heard of that (squelchHeard), so that what
    // it is lent before the news ends where the squelch moved.
    void takeWaiting(QList<qint16>* into);
    // The owner has acted on the oldest squelch change told.
    void squelchHeard();
    // The samples held from position from (or the oldest held) up to the first that waits or
    // will wait for takeWaiting().
    QList<qint16> heldSince(qint64 from) const;

    // The input stopped: the squelch closed, the history and the waiting samples dropped.
    void reset();

private:
    // The feeding thread's own.
    BlockLevels m_levels;
    LevelSquelch m_squelch;
    qint64 m_lastReport = 0;
    std::atomic<qint64> m_taken = 0;

    mutable QMutex m_lock;
    SampleHistory m_history;
    SquelchSettings m_settings;
    bool m_settingsChanged = false;
    bool m_following = false;
    bool m_waitingSaid = false;
    qint64 m_readFrom = 0;
    // The ends of the blocks that moved the squelch, oldest first, not yet heard of.
    QList<qint64> m_unheard;
};

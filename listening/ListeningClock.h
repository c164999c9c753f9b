// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QElapsedTimer>

// Where the listening log takes its time: a monotonic count for how long the radio rested, and
// the wall clock for when a rest began. Tests drive one of their own.
class ListeningClock
{
public:
    virtual ~ListeningClock() = default;
    virtual qint64 elapsedMs() const = 0;
    virtual QDateTime now() const = 0;

    // The machine's clocks.
    static const ListeningClock& system();
};

class SystemListeningClock final : public ListeningClock
{
public:
    SystemListeningClock() { m_timer.start(); }
    qint64 elapsedMs() const override { return m_timer.elapsed(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer m_timer;
};

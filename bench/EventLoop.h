// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

// Runs the event loop until done() holds or timeoutMs has passed; returns done(). The loop blocks
// for events rather than spinning, so it costs the measurements no CPU of its own.
template <typename Predicate>
bool runEventLoopUntil(Predicate done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer wake; // wakes the blocked loop at the end
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

inline void runEventLoop(int ms)
{
    runEventLoopUntil([] { return false; }, ms);
}

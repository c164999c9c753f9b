// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

// The CI-V monitor's cost, against the virtual-r7000 program at 9600 baud.

// Tuning steps in one session, first with the monitor closed, then open.
struct WatchedRoundTrips
{
    QList<double> closedMs;
    QList<double> openMs;
};
WatchedRoundTrips roundTripsWithMonitor(int presses);

// The front-panel dial spun as fast as the line carries broadcasts, for that long, with the
// monitor open: the CPU the whole program used, the frames the monitor showed, and the resident
// memory after the first tenth of the flood and at its end.
struct BroadcastFlood
{
    double wallMs = 0;
    double cpuMs = 0;
    int tunes = 0;
    int rows = 0;
    double rssEarlyMiB = 0;
    double rssEndMiB = 0;
};
BroadcastFlood broadcastFloodWithMonitor(int seconds);

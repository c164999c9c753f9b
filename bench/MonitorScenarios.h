// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/ProcessLoad.h"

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
// monitor open: what the whole program used, and the frames the monitor showed.
struct BroadcastFlood
{
    ProcessLoad load;
    int tunes = 0;
    int rows = 0;
};
BroadcastFlood broadcastFloodWithMonitor(int seconds);

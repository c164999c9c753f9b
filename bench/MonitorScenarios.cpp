// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/MonitorScenarios.h"

#include "bench/BenchError.h"
#include "bench/DialFlood.h"
#include "bench/RadioProgram.h"
#include "bench/ReceiverSession.h"
#include "bench/TuningPresses.h"

// Measures what the open monitor costs, each run with a virtual receiver and a window session of
// its own. The round trips share one session, closed steps before open ones; the flood keeps the
// monitor open throughout and throws if the session is no longer ready at the end.
WatchedRoundTrips roundTripsWithMonitor(int presses)
{
    RadioProgram radio(CostBaud, false);
    ReceiverSession session(radio.portName(), CostBaud);
    connectOrThrow(session);
    WatchedRoundTrips trips;
    trips.closedMs = pressSteps(session, presses);
    session.openMonitor();
    trips.openMs = pressSteps(session, presses);
    return trips;
}

BroadcastFlood broadcastFloodWithMonitor(int seconds)
{
    RadioProgram radio(CostBaud, false);
    ReceiverSession session(radio.portName(), CostBaud);
    connectOrThrow(session);
    session.openMonitor();
    // A baseline, so that rows already in the table do not count towards the flood.
    const int rowsBefore = session.monitorRows();

    DialFlood dial(radio);
    dial.start();
    BroadcastFlood flood;
    flood.load = runUnderLoad(seconds);
    dial.stop();
    flood.tunes = dial.tunes();
    flood.rows = session.monitorRows() - rowsBefore;
    if (!session.isReady())
        throw BenchError(QStringLiteral("the connection dropped during the flood"));
    return flood;
}

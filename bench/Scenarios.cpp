// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/Scenarios.h"

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "bench/ProcessCpu.h"
#include "bench/RadioProgram.h"
#include "bench/ReceiverSession.h"
#include "bench/RigctlClient.h"

#include <QElapsedTimer>

namespace {

// Times tuning steps and measures CPU use against a virtual radio that each scenario starts for
// itself, with a window session opened on that radio's port. The radio is declared before the
// session, so it outlives the session both on return and when an exception unwinds. Each scenario
// runs the event loop for a while before its first measurement, to keep start-up work out of the
// figures. A search that finds no radio ends a scenario with BenchError, except in failedSearch,
// where it is the expected result.
constexpr qint64 StepHz = 10'000;
constexpr char StepPair[] = "frequd10K";

void connectOrThrow(ReceiverSession& session)
{
    if (!session.connect())
        throw BenchError(QStringLiteral("the window did not find the virtual receiver"));
}

// Twenty times a step's line time plus 2 s, so slow lines get a longer limit: 3180 ms at 9600 baud
// (59.375 cut to 59) and 11500 ms at 1200 (475).
int pressTimeoutMs(int baud)
{
    return 20 * int(lineFloorMs(baud)) + 2000;
}

// Each press timed, then time for the step's second reply to pass, so each press starts on a
// quiet line.
template <typename Press>
QList<double> timePresses(int baud, int presses, Press press)
{
    const int settleMs = int(lineFloorMs(baud)) + 50;
    QList<double> samples;
    for (int i = 0; i < presses; ++i) {
        samples.append(press(i));
        runEventLoop(settleMs);
    }
    return samples;
}

QList<double> pressArrows(ReceiverSession& session, int baud, int presses)
{
    return timePresses(baud, presses,
                       [&](int i) { return session.step(StepPair, i % 2 == 0, StepHz, pressTimeoutMs(baud)); });
}

QList<double> pressPageUp(ReceiverSession& session, int baud, int presses)
{
    return timePresses(baud, presses, [&](int) { return session.pageUp(StepHz, pressTimeoutMs(baud)); });
}

} // namespace

TuningRoundTrips tuningRoundTrips(int baud, int presses)
{
    RadioProgram radio(baud, false);
    ReceiverSession session(radio.portName(), baud);
    connectOrThrow(session);
    runEventLoop(200);
    TuningRoundTrips trips;
    trips.stepMs = pressArrows(session, baud, presses);
    trips.pageUpMs = pressPageUp(session, baud, presses);
    return trips;
}

Comparison compareWithRigctl(int baud, int exchanges)
{
    RadioProgram radio(baud, true);
    Comparison comparison;
    {
        ReceiverSession session(radio.portName(), baud);
        connectOrThrow(session);
        runEventLoop(200);
        comparison.oursMs = pressArrows(session, baud, exchanges);
    } // the window closes the port before rigctl opens it

    RigctlClient rigctl;
    rigctl.start(radio.devicePath(), baud);
    const qint64 base = 146'500'000;
    const int timeoutMs = 20 * int(lineFloorMs(baud)) + 5000;
    // The target alternates between 146.51 and 146.50 MHz, so each exchange after the first asks
    // for a real change of frequency.
    for (int i = 0; i < exchanges; ++i)
        comparison.rigctlMs.append(rigctl.setAndRead(base + (i % 2 == 0 ? StepHz : 0), timeoutMs));
    return comparison;
}

CpuUse failedSearch()
{
    RadioProgram radio(9600, false);
    // Silenced before the session exists, so the search cannot get an answer from it.
    radio.command(QStringLiteral("silent on"));
    ReceiverSession session(radio.portName(), 9600);
    runEventLoop(200);

    QElapsedTimer clock;
    const double cpuBefore = processCpuMs();
    clock.start();
    if (session.connect())
        throw BenchError(QStringLiteral("the silent receiver was found"));
    return {double(clock.nsecsElapsed()) / 1e6, processCpuMs() - cpuBefore};
}

CpuUse connectedIdle(int ms)
{
    RadioProgram radio(9600, false);
    ReceiverSession session(radio.portName(), 9600);
    connectOrThrow(session);
    runEventLoop(1000); // the connection's own traffic and the first repaints are over

    QElapsedTimer clock;
    const double cpuBefore = processCpuMs();
    clock.start();
    runEventLoop(ms);
    // Both figures are taken before the readiness check, which therefore adds nothing to them.
    // Braces evaluate left to right: first the clock, then the CPU time.
    const CpuUse use{double(clock.nsecsElapsed()) / 1e6, processCpuMs() - cpuBefore};
    if (!session.isReady())
        throw BenchError(QStringLiteral("the connection dropped while idle"));
    return use;
}

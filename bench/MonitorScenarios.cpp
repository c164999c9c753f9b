// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/MonitorScenarios.h"

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "bench/ProcessCpu.h"
#include "bench/RadioProgram.h"
#include "bench/ReceiverSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace {

constexpr int Baud = 9600;
// Long enough for a step's second reply to pass at 9600 baud, so each press starts on a quiet line.
constexpr int SettleMs = 110;

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void connectOrThrow(ReceiverSession& session)
{
    if (!session.connect())
        throw BenchError(QStringLiteral("the window did not find the virtual receiver"));
    runEventLoop(200);
}

QList<double> press(ReceiverSession& session, int presses)
{
    QList<double> samples;
    for (int i = 0; i < presses; ++i) {
        samples.append(session.step("frequd10K", i % 2 == 0, 10'000, 5000));
        runEventLoop(SettleMs);
    }
    return samples;
}

} // namespace

WatchedRoundTrips roundTripsWithMonitor(int presses)
{
    RadioProgram radio(Baud, false);
    ReceiverSession session(radio.portName(), Baud);
    connectOrThrow(session);
    WatchedRoundTrips trips;
    trips.closedMs = press(session, presses);
    session.openMonitor();
    trips.openMs = press(session, presses);
    return trips;
}

BroadcastFlood broadcastFloodWithMonitor(int seconds)
{
    RadioProgram radio(Baud, false);
    ReceiverSession session(radio.portName(), Baud);
    connectOrThrow(session);
    session.openMonitor();
    const int rowsBefore = session.monitorRows();

    // Nine tunes every 100 ms: a little more than the 87 broadcasts a second that the line
    // carries, so the line never rests; the receiver queues the rest.
    BroadcastFlood flood;
    QTimer dial;
    QObject::connect(&dial, &QTimer::timeout, [&] {
        for (int i = 0; i < 9; ++i, ++flood.tunes)
            radio.command(QStringLiteral("tune %1").arg(145'000'000 + qint64(flood.tunes % 100'000) * 100));
    });
    QElapsedTimer clock;
    const double cpuBefore = processCpuMs();
    clock.start();
    dial.start(100);
    runEventLoop(seconds * 100);
    flood.rssEarlyMiB = residentMiB();
    runEventLoop(seconds * 900);
    dial.stop();
    flood.wallMs = double(clock.nsecsElapsed()) / 1e6;
    flood.cpuMs = processCpuMs() - cpuBefore;
    flood.rssEndMiB = residentMiB();
    flood.rows = session.monitorRows() - rowsBefore;
    if (!session.isReady())
        throw BenchError(QStringLiteral("the connection dropped during the flood"));
    return flood;
}

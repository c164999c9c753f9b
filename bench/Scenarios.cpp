// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/Scenarios.h"

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "bench/ProcessCpu.h"
#include "bench/ReceiverSession.h"
#include "bench/RigctlClient.h"
#include "tests/unit/virtual-r7000/RadioProcess.h"

#include <QElapsedTimer>

namespace {

constexpr qint64 StepHz = 10'000;
constexpr char StepPair[] = "frequd10K";

// The virtual receiver program at that baud rate, listed in the port map of the bench's own
// configuration folder.
class Radio
{
public:
    Radio(int baud, bool ack)
    {
        // Its log of every frame would drown the bench's own output.
        m_process.process().setProcessChannelMode(QProcess::SeparateChannels);
        m_process.process().setStandardErrorFile(QProcess::nullDevice());
        QStringList arguments{QStringLiteral("--register"), QStringLiteral("--baud"), QString::number(baud)};
        if (ack)
            arguments.append(QStringLiteral("--ack"));
        if (!m_process.start(arguments))
            throw BenchError(QStringLiteral("the virtual receiver did not start"));
        m_portName = m_process.readLine();
        if (!m_portName.startsWith(QLatin1String("COM")))
            throw BenchError(QStringLiteral("the virtual receiver was not listed as a port"));
    }

    QString portName() const { return m_portName; }
    QString devicePath() const { return m_process.devicePath(); }
    void command(const QString& line) { m_process.command(line); }

private:
    RadioProcess m_process;
    QString m_portName;
};

void connectOrThrow(ReceiverSession& session)
{
    if (!session.connect())
        throw BenchError(QStringLiteral("the window did not find the virtual receiver"));
}

QList<double> pressArrows(ReceiverSession& session, int baud, int presses)
{
    // Long enough for the step's second reply to pass, so each press starts on a quiet line.
    const int settleMs = int(lineFloorMs(baud)) + 50;
    const int timeoutMs = 20 * int(lineFloorMs(baud)) + 2000;
    QList<double> samples;
    for (int i = 0; i < presses; ++i) {
        samples.append(session.step(StepPair, i % 2 == 0, StepHz, timeoutMs));
        runEventLoop(settleMs);
    }
    return samples;
}

} // namespace

QList<double> tuningRoundTrips(int baud, bool ack, int presses)
{
    Radio radio(baud, ack);
    ReceiverSession session(radio.portName(), baud);
    connectOrThrow(session);
    runEventLoop(200);
    return pressArrows(session, baud, presses);
}

Comparison compareWithRigctl(int baud, int exchanges)
{
    Radio radio(baud, true);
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
    for (int i = 0; i < exchanges; ++i)
        comparison.rigctlMs.append(rigctl.setAndRead(base + (i % 2 == 0 ? StepHz : 0), timeoutMs));
    return comparison;
}

CpuUse failedSearch()
{
    Radio radio(9600, false);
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
    Radio radio(9600, false);
    ReceiverSession session(radio.portName(), 9600);
    connectOrThrow(session);
    runEventLoop(1000); // the connection's own traffic and the first repaints are over

    QElapsedTimer clock;
    const double cpuBefore = processCpuMs();
    clock.start();
    runEventLoop(ms);
    const CpuUse use{double(clock.nsecsElapsed()) / 1e6, processCpuMs() - cpuBefore};
    if (!session.isReady())
        throw BenchError(QStringLiteral("the connection dropped while idle"));
    return use;
}

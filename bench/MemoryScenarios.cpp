// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/MemoryScenarios.h"

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "bench/RadioProgram.h"
#include "bench/RigctlClient.h"
#include "bench/Scenarios.h"
#include "link/ReceiverLink.h"
#include "memory/ChannelMode.h"
#include "memory/MemoryConversation.h"
#include "memory/MemoryTable.h"
#include "memory/WritePlan.h"

#include <QElapsedTimer>

#include <optional>

namespace {

constexpr qint64 VfoHertz = 145'000'000;
// Far beyond what 99 channels take at 1200 baud: only a job that has stalled runs into it.
constexpr int JobTimeoutMs = 15 * 60'000;
constexpr int RigctlTimeoutMs = 30'000;
// A frequency broadcast and a mode broadcast.
constexpr qint64 PanelBroadcastBytes = 11 + 8;

ChannelContents stored(int channel)
{
    return {144'000'000 + channel * 12'500, TReceiverMode(channel % 4)};
}

ChannelContents written(int channel)
{
    return {430'000'000 + channel * 25'000, channel % 2 == 1 ? rmFMW : rmSSB};
}

// Hamlib's name for the two written modes: its FM sets and reads 05 (FM wide here), its USB 05 00
// (SSB here).
QString hamlibName(TReceiverMode mode)
{
    return mode == rmFMW ? QStringLiteral("FM") : QStringLiteral("USB");
}

QList<int> allChannels()
{
    QList<int> channels;
    for (int channel = MemoryTable::FirstChannel; channel <= MemoryTable::LastChannel; ++channel)
        channels.append(channel);
    return channels;
}

// The VFO and the channels set at the front panel, before any controller opens the line.
void fillChannels(RadioProgram& radio, int baud)
{
    radio.command(QStringLiteral("tune %1").arg(VfoHertz));
    radio.command(QStringLiteral("mode FMW"));
    for (const int channel : allChannels()) {
        const ChannelContents contents = stored(channel);
        // The front panel takes the names the memory window shows.
        radio.command(
            QStringLiteral("memory %1 %2 %3").arg(channel).arg(contents.hertz).arg(channelModeName(contents.mode)));
    }
    // The panel's listing: which display it shows, then a line for each channel that holds a
    // frequency.
    radio.command(QStringLiteral("memory"));
    radio.readLine();
    for (const int channel : allChannels()) {
        const ChannelContents contents = stored(channel);
        if (radio.readLine().simplified()
            != QStringLiteral("%1 %2 Hz %3").arg(channel).arg(contents.hertz).arg(channelModeName(contents.mode)))
            throw BenchError(QStringLiteral("the virtual receiver did not store channel %1").arg(channel));
    }
    // The tune and the mode are broadcast on the paced line; a controller that opens the line
    // while they are still arriving takes their tail for its own replies (rigctl then misjudges
    // the echo at its start).
    runEventLoop(int(lineTimeMs(PanelBroadcastBytes, baud)) + 100);
}

struct TimedJob
{
    ChannelJob job;
    MemoryReport report;
};

TimedJob runJob(ReceiverLink& link, MemoryConversation& conversation, MemoryJob job)
{
    TimedJob timed;
    std::optional<MemoryReport> report;
    QObject listener; // the connections end with it
    QObject::connect(&link, &ReceiverLink::frameSent, &listener,
                     [&](const QByteArray& frame, qint64) { timed.job.lineBytes += frame.size(); });
    QObject::connect(&link, &ReceiverLink::bytesReceived, &listener,
                     [&](const QByteArray& bytes, qint64) { timed.job.lineBytes += bytes.size(); });
    QObject::connect(&conversation, &MemoryConversation::finished, &listener,
                     [&](const MemoryReport& finished) { report = finished; });
    QElapsedTimer clock;
    clock.start();
    if (!conversation.start(std::move(job)))
        throw BenchError(QStringLiteral("the memory conversation did not start"));
    if (!runEventLoopUntil([&] { return report.has_value(); }, JobTimeoutMs))
        throw BenchError(QStringLiteral("the memory job did not end"));
    timed.job.ms = double(clock.nsecsElapsed()) / 1e6;
    timed.report = *report;
    return timed;
}

void expect(bool holds, const QString& what, const MemoryReport& report)
{
    if (!holds)
        throw BenchError(QStringLiteral("%1: %2").arg(what, report.summary()));
}

} // namespace

ChannelJobs vexarChannelJobs(int baud, bool ack)
{
    RadioProgram radio(baud, ack);
    fillChannels(radio, baud);
    ReceiverLink link;
    radio.openLink(link, baud);
    MemoryTable table;
    MemoryConversation conversation(link, table);
    ChannelJobs jobs;

    const TimedJob read = runJob(link, conversation, MemoryJob::reading(allChannels()));
    expect(read.report.end == MemoryReport::End::Done && read.report.read == allChannels(),
           QStringLiteral("the channels were not all read"), read.report);
    for (const int channel : allChannels())
        expect(table.channel(channel).contents == ChannelSlot(stored(channel)),
               QStringLiteral("channel %1 was not read as stored").arg(channel), read.report);
    jobs.read = read.job;

    for (const int channel : allChannels())
        table.setContents(channel, written(channel));
    const TimedJob write = runJob(link, conversation, MemoryJob::writing(planWrites(table.pendingChannels()).writes));
    expect(write.report.end == MemoryReport::End::Done && write.report.verified == allChannels(),
           QStringLiteral("the channels were not all written and verified"), write.report);
    expect(link.frequency() == VfoHertz && link.mode() == rmFMW, QStringLiteral("the VFO was not put back"),
           write.report);
    jobs.write = write.job;
    return jobs;
}

ChannelJobs rigctlChannelJobs(int baud)
{
    RadioProgram radio(baud, true);
    fillChannels(radio, baud);
    RigctlClient rigctl;
    // Hamlib answers a read from its cache for half a second after the last; here every read
    // must ask the radio, which shows another channel each time.
    rigctl.start(radio.devicePath(), baud, {QStringLiteral("-C"), QStringLiteral("cache_timeout=0")});
    const QStringList vfoAsFound{QStringLiteral("V VFOA"), QStringLiteral("f"), QStringLiteral("m")};
    ChannelJobs jobs;

    QElapsedTimer clock;
    clock.start();
    rigctl.run(vfoAsFound, RigctlTimeoutMs);
    for (const int channel : allChannels()) {
        QStringList commands;
        if (channel == MemoryTable::FirstChannel)
            commands.append(QStringLiteral("V MEM"));
        commands += {QStringLiteral("E %1").arg(channel), QStringLiteral("f"), QStringLiteral("m")};
        const RigctlClient::Answers answers = rigctl.run(commands, RigctlTimeoutMs);
        // Hamlib's names for the modes are its own; an empty one is a mode it did not ask for.
        if (answers.frequencies != QList<qint64>{stored(channel).hertz} || answers.modes.size() != 1
            || answers.modes.first().isEmpty())
            throw BenchError(QStringLiteral("rigctl read channel %1 as %2 %3")
                                 .arg(channel)
                                 .arg(answers.frequencies.value(0))
                                 .arg(answers.modes.join(QLatin1Char(' '))));
    }
    rigctl.run(vfoAsFound, RigctlTimeoutMs);
    jobs.read.ms = double(clock.nsecsElapsed()) / 1e6;

    clock.start();
    rigctl.run(vfoAsFound, RigctlTimeoutMs);
    for (const int channel : allChannels()) {
        const ChannelContents contents = written(channel);
        const RigctlClient::Answers answers = rigctl.run(
            {QStringLiteral("E %1").arg(channel), QStringLiteral("V VFOA"), QStringLiteral("F %1").arg(contents.hertz),
             QStringLiteral("M %1 0").arg(hamlibName(contents.mode)), QStringLiteral("G FROM_VFO"),
             QStringLiteral("V MEM"), QStringLiteral("f"), QStringLiteral("m")},
            RigctlTimeoutMs);
        if (answers.frequencies != QList<qint64>{contents.hertz}
            || answers.modes != QStringList{hamlibName(contents.mode)})
            throw BenchError(QStringLiteral("rigctl read channel %1 back as %2 %3")
                                 .arg(channel)
                                 .arg(answers.frequencies.value(0))
                                 .arg(answers.modes.join(QLatin1Char(' '))));
    }
    rigctl.run({QStringLiteral("V VFOA"), QStringLiteral("F %1").arg(VfoHertz),
                QStringLiteral("M %1 0").arg(hamlibName(rmFMW)), QStringLiteral("m")},
               RigctlTimeoutMs);
    jobs.write.ms = double(clock.nsecsElapsed()) / 1e6;
    return jobs;
}

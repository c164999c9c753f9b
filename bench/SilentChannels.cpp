// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/SilentChannels.h"

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "bench/MarkdownTable.h"
#include "bench/RadioProgram.h"
#include "bench/Scenarios.h"
#include "link/ReceiverLink.h"
#include "memory/ChannelMode.h"
#include "memory/MemoryConversation.h"
#include "memory/MemoryTable.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>

namespace {

// Far beyond what 99 channels take at 1200 baud, even each waiting half a second twice.
constexpr int JobTimeoutMs = 10 * 60'000;
// A frequency broadcast and a mode broadcast.
constexpr qint64 PanelBroadcastBytes = 11 + 8;
// Spread over the bank, so that the silences come in long runs.
const QList<int> AnsweringChannels{1, 34, 67, 99};

// The contents both written to the radio and expected back. Frequencies are 12.5 kHz apart and so
// differ for every channel, which exposes a channel read in another's place: channel 34 holds
// 144,425,000 Hz and mode value 34 % 4 = 2.
ChannelContents held(int channel)
{
    return {144'000'000 + channel * 12'500, TReceiverMode(channel % 4)};
}

// Ascending, with both ends included. readJob compares lists in order, so the sequence matters as
// well as the members.
QList<int> allChannels()
{
    QList<int> channels;
    for (int channel = MemoryTable::FirstChannel; channel <= MemoryTable::LastChannel; ++channel)
        channels.append(channel);
    return channels;
}

// One job over the 99 channels, the radio holding those given; its time in milliseconds.
double readJob(int baud, const QList<int>& filled, int& replyWaitMs)
{
    // A new radio for each job, so nothing stored for one job is left for the next. Everything is
    // set up before the link opens.
    RadioProgram radio(baud, false);
    radio.command(QStringLiteral("blank none"));
    radio.command(QStringLiteral("tune 145000000"));
    radio.command(QStringLiteral("mode FMW"));
    for (const int channel : filled)
        radio.command(QStringLiteral("memory %1 %2 %3")
                          .arg(channel)
                          .arg(held(channel).hertz)
                          .arg(channelModeName(held(channel).mode)));
    // Lets the broadcasts caused by the tune and mode commands leave the line before the link
    // opens: 19 bytes take 158 ms at 1200 baud, so the wait is 258 ms.
    runEventLoop(int(lineTimeMs(PanelBroadcastBytes, baud)) + 100);

    ReceiverLink link;
    radio.openLink(link, baud);
    MemoryTable table;
    MemoryConversation conversation(link, table);
    // Stays empty until the finished signal fills it, which is what the wait below tests. The
    // signal is connected before the start, so even an immediate end would be caught.
    std::optional<MemoryReport> report;
    QObject::connect(&conversation, &MemoryConversation::finished,
                     [&report](const MemoryReport& finished) { report = finished; });
    QElapsedTimer clock;
    clock.start();
    if (!conversation.start(MemoryJob::reading(allChannels())))
        throw BenchError(QStringLiteral("the memory conversation did not start"));
    if (!runEventLoopUntil([&] { return report.has_value(); }, JobTimeoutMs))
        throw BenchError(QStringLiteral("the memory job did not end"));
    // Taken before the checks, so comparing the results is not part of the job's time.
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // What should be reported blank: every channel except the filled ones, still in ascending
    // order. That is none in the first job and 95 in the second.
    QList<int> blank = allChannels();
    for (const int channel : filled)
        blank.removeOne(channel);
    // Compared element by element: Qt's comparison of two empty lists trips the sanitizer.
    if (report->end != MemoryReport::End::Done || !std::ranges::equal(report->read, filled)
        || !std::ranges::equal(report->blank, blank))
        throw BenchError(QStringLiteral("the channels were not read as held: %1").arg(report->summary()));
    // The report only lists channel numbers, so the table's contents are compared too; a channel
    // read with the wrong frequency or mode fails here.
    for (const int channel : filled) {
        if (table.channel(channel).contents != ChannelSlot(held(channel)))
            throw BenchError(QStringLiteral("channel %1 was not read as held").arg(channel));
    }
    // Must be read while the link still exists, since it is destroyed on return. A job that throws
    // leaves the caller's value as it was.
    replyWaitMs = link.replyWaitMs();
    return ms;
}

} // namespace

// The job with every channel filled comes first and is the base for the ratio; its reply wait is
// dropped. Each job opens its own link, so the wait reported at the end comes from the second job
// alone.
SilentChannelReads silentChannelReads(int baud)
{
    SilentChannelReads reads;
    reads.baud = baud;
    reads.answering = AnsweringChannels;
    int wait = 0;
    reads.allAnswerMs = readJob(baud, allChannels(), wait);
    reads.mostlySilentMs = readJob(baud, AnsweringChannels, reads.replyWaitMs);
    return reads;
}

QString silentChannelsSection(const SilentChannelReads& reads)
{
    QStringList answering;
    for (const int channel : reads.answering)
        answering.append(QString::number(channel));
    // How many times longer the mostly silent job took: 150 s against 60 s gives 2.5, within the
    // goal of 3. The goal is judged on this unrounded value, not on the figure printed in the
    // table.
    const double ratio = reads.mostlySilentMs / reads.allAnswerMs;
    QString text = QStringLiteral("## Memory channels answered with silence: 99 read at %1 baud\n\n").arg(reads.baud);
    text += row({QStringLiteral("channels that answer"), QStringLiteral("read 99 (s)"),
                 QStringLiteral("/ all answering"), QStringLiteral("goal ≤ 3")});
    text += row({QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---")});
    text += row({QStringLiteral("all 99"), number(reads.allAnswerMs / 1000, 2), number(1, 2), QString()});
    text += row({QStringLiteral("%1 (%2)").arg(reads.answering.size()).arg(answering.join(QStringLiteral(", "))),
                 number(reads.mostlySilentMs / 1000, 2), number(ratio, 2), goal(ratio <= 3)});
    text +=
        QStringLiteral("\nOne run of each. The virtual receiver answers a blank channel's reads with nothing (`blank "
                       "none`), as some radios do; the memory conversation reads every channel, asks a silent one "
                       "twice and counts it blank once a later channel answers. The link's wait for a reply beyond the "
                       "line time was %1 ms at the end of the second job (%2 ms until the radio first answers).\n\n")
            .arg(reads.replyWaitMs)
            .arg(ReceiverLink::ReplyWaitMs);
    return text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/memory/StepRadio.h"

#include "memory/ChannelMode.h"
#include "memory/MemoryTable.h"

#include <QStringList>

using Kind = MemoryStep::Kind;
using Outcome = ReceiverLink::Outcome;

namespace {

// Plays a receiver to a memory job, request by request, and turns the requests into text that
// tests can compare. runJob() takes one step at a time from the job, lets answer() apply it to the
// radio's fields, returns the result to the job and records the resulting events in the table.
// answer() numbers and records a request before any fault applies, so the numbers in the fault
// fields are also positions in the transcript. Reads go on to read(), which answers from the VFO
// or the selected channel according to memoryMode.
StepResult ended(Outcome outcome)
{
    StepResult result;
    result.outcome = outcome;
    return result;
}

StepResult frequencyReply(qint64 hertz)
{
    StepResult result;
    result.hertz = hertz;
    return result;
}

StepResult modeReply(TReceiverMode mode)
{
    StepResult result;
    result.mode = mode;
    return result;
}

} // namespace

StepResult StepRadio::answer(const MemoryStep& step)
{
    const int number = requests++;
    transcript.append(step);
    // This comes before the step is handled, so a read or write with this number already meets the
    // other party's channel.
    if (othersSelect.contains(number))
        selected = othersSelect.value(number);
    if (lostFrom >= 0 && number >= lostFrom)
        return ended(Outcome::Lost);
    // The silent span excludes its end: from 3 until 5, requests 3 and 4 are silent. A negative
    // silentUntil leaves it open.
    const bool silent = silentFrom >= 0 && number >= silentFrom && (silentUntil < 0 || number < silentUntil);
    switch (step.kind) {
    case Kind::SelectVfoMode:
        // A silent radio still yields the default result here, as it does for channel selection,
        // writes and clears. The job can notice the silence only from a step that times out, such
        // as a read or a tune.
        if (!silent)
            memoryMode = false;
        return {};
    case Kind::SelectMemoryMode:
        if (refuseMemoryMode)
            return ended(Outcome::Refused);
        if (!silent)
            memoryMode = true;
        return {};
    case Kind::SelectChannel:
        if (refused.contains(step.channel))
            return ended(Outcome::Refused);
        if (!silent)
            selected = step.channel;
        return {};
    case Kind::ReadFrequency:
    case Kind::ReadMode:
        return silent ? ended(Outcome::TimedOut) : read(step.kind == Kind::ReadFrequency);
    case Kind::Tune:
        // The link confirms a tune by a report of the frequency: none comes in memory mode.
        if (silent || memoryMode)
            return ended(Outcome::TimedOut);
        // Units are 100 Hz, so 1455000 gives 145500000. The cast makes the multiplication 64-bit.
        vfoHertz = qint64(step.units) * 100;
        return {};
    case Kind::SetMode:
        if (silent)
            return ended(Outcome::TimedOut);
        vfoMode = step.mode;
        return {};
    case Kind::WriteChannel:
        // The write stores the VFO's frequency and mode in whichever channel is selected; the step
        // itself names none. A stuck channel gives the same result as a good write, so only
        // reading it back shows the difference.
        if (!silent && !stuck.contains(selected))
            channel(selected) = ChannelContents{vfoHertz, vfoMode};
        return {};
    case Kind::ClearChannel:
        if (!silent && !stuck.contains(selected))
            channel(selected).reset();
        return {};
    }
    return ended(Outcome::Refused);
}

StepResult StepRadio::read(bool frequency)
{
    if (!memoryMode)
        return frequency ? frequencyReply(vfoHertz) : modeReply(vfoMode);
    // remove() is true only while the channel is in the set, so muting costs one read, of either
    // kind, and the next one is answered. The modeless set is left as it is and fails each mode
    // read.
    if (muted.remove(selected) || (!frequency && modeless.contains(selected)))
        return ended(Outcome::TimedOut);
    if (const ChannelSlot& shown = channel(selected))
        return frequency ? frequencyReply(shown->hertz) : modeReply(shown->mode);
    switch (blank) {
    case Blank::Silent:
        return ended(Outcome::TimedOut);
    case Blank::NotGood:
        return ended(Outcome::Refused);
    case Blank::Empty:
        // A mode reply without data decodes to no mode, so the link waits on in vain.
        return frequency ? frequencyReply(0) : ended(Outcome::TimedOut);
    }
    return ended(Outcome::TimedOut);
}

MemoryReport runJob(MemoryJob& job, StepRadio& radio, MemoryTable* table, int cancelAt)
{
    // The bound ends the loop even if a job never stops giving steps.
    for (int guard = 0; guard < 10000; ++guard) {
        const std::optional<MemoryStep> step = job.nextStep();
        if (!step)
            break;
        // requests is still the number of the step about to be answered. That step goes out
        // despite the cancel, and its result reaches the job. The default of -1 matches no
        // request.
        if (radio.requests == cancelAt)
            job.cancel();
        for (const MemoryJob::Event& event : job.finish(radio.answer(*step))) {
            if (!table)
                continue;
            if (event.kind == MemoryJob::Event::Kind::Read)
                table->recordRead(event.channel, event.contents);
            else
                table->recordWritten(event.channel);
        }
    }
    return job.report();
}

// Codes are joined by single spaces in request order. A tune is written in hertz, so 1465200 units
// read as tune:146520000.
QString transcriptText(const QList<MemoryStep>& steps)
{
    QStringList words;
    for (const MemoryStep& step : steps) {
        switch (step.kind) {
        case Kind::SelectVfoMode:
            words.append(QStringLiteral("07"));
            break;
        case Kind::SelectMemoryMode:
            words.append(QStringLiteral("08"));
            break;
        case Kind::SelectChannel:
            words.append(QStringLiteral("08:%1").arg(step.channel));
            break;
        case Kind::ReadFrequency:
            words.append(QStringLiteral("03"));
            break;
        case Kind::ReadMode:
            words.append(QStringLiteral("04"));
            break;
        case Kind::Tune:
            words.append(QStringLiteral("tune:%1").arg(qint64(step.units) * 100));
            break;
        case Kind::SetMode:
            words.append(QStringLiteral("mode:%1").arg(channelModeName(step.mode)));
            break;
        case Kind::WriteChannel:
            words.append(QStringLiteral("09"));
            break;
        case Kind::ClearChannel:
            words.append(QStringLiteral("0B"));
            break;
        }
    }
    return words.join(QLatin1Char(' '));
}

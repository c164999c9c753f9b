// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/MemoryJob.h"

using StepKind = MemoryStep::Kind;

namespace {

MemoryStep stepOf(StepKind kind)
{
    return MemoryStep{.kind = kind};
}

} // namespace

// Plans the opening steps of the job's kind, then calls advance(), so that a first step is ready
// as soon as the job exists.
MemoryJob::MemoryJob(Kind kind, QList<ChannelWrite> channels)
    : m_kind(kind),
      m_channels(std::move(channels))
{
    switch (kind) {
    case Kind::Read:
    case Kind::Write:
        plan(Purpose::EnterVfo, stepOf(StepKind::SelectVfoMode));
        plan(Purpose::NoteFrequency, stepOf(StepKind::ReadFrequency));
        plan(Purpose::NoteMode, stepOf(StepKind::ReadMode));
        break;
    // No VFO is noted, because this job leaves the radio in memory mode and planRestore() plans
    // nothing for it.
    case Kind::GoTo:
        break;
    case Kind::BackToVfo:
        plan(Purpose::EnterVfo, stepOf(StepKind::SelectVfoMode));
        plan(Purpose::Refresh, stepOf(StepKind::ReadFrequency));
        plan(Purpose::Refresh, stepOf(StepKind::ReadMode));
        // Starting in this stage sends the outcomes to handleRestore() and lets advance() finish
        // the job once the queue is empty.
        m_stage = Stage::Restoring;
        break;
    }
    advance();
}

MemoryJob MemoryJob::reading(const QList<int>& channels)
{
    QList<ChannelWrite> reads;
    for (int channel : channels)
        reads.append({channel, std::nullopt});
    return MemoryJob(Kind::Read, reads);
}

MemoryJob MemoryJob::writing(const QList<ChannelWrite>& writes)
{
    return MemoryJob(Kind::Write, writes);
}

MemoryJob MemoryJob::goingTo(int channel)
{
    return MemoryJob(Kind::GoTo, {{channel, std::nullopt}});
}

MemoryJob MemoryJob::returningToVfo()
{
    return MemoryJob(Kind::BackToVfo, {});
}

// Only looks at the front of the queue; repeated calls give the same step until finish() takes it
// off.
std::optional<MemoryStep> MemoryJob::nextStep() const
{
    if (m_queue.empty())
        return std::nullopt;
    return m_queue.front().step;
}

void MemoryJob::cancel()
{
    // From here on no further channel would be started, so a cancel has nothing left to cut short.
    if (m_stage == Stage::Restoring || m_stage == Stage::Finished)
        return;
    // The queue is left as it is, so the channel in hand runs to its end; advance() looks at the
    // flag before it takes another.
    m_cancelled = true;
    if (m_report.end == MemoryReport::End::Done)
        m_report.end = MemoryReport::End::Cancelled;
}

MemoryReport MemoryJob::report() const
{
    return m_report;
}

void MemoryJob::plan(Purpose purpose, const MemoryStep& step)
{
    m_queue.push_back({step, purpose, 1});
}

void MemoryJob::planChannel(const ChannelWrite& channel)
{
    const MemoryStep select{.kind = StepKind::SelectChannel, .channel = channel.channel};
    // Empty contents mean "clear" only in a write job; reading and going to a channel also leave
    // them empty, so the kind is tested first.
    if (m_kind != Kind::Write || !channel.contents) {
        // Selected in memory mode, the channel is surely the one shown.
        if (m_display != Display::Memory)
            plan(Purpose::EnterMemory, stepOf(StepKind::SelectMemoryMode));
        plan(Purpose::Select, select);
        if (m_kind == Kind::Write) {
            plan(Purpose::Clear, stepOf(StepKind::ClearChannel));
            plan(Purpose::Select, select);
        }
        // Only the frequency is planned: handleRead() adds the mode read once a frequency has
        // come, so a blank channel is not asked for its mode.
        plan(Purpose::ReadFrequency, stepOf(StepKind::ReadFrequency));
        return;
    }
    // Selected first and VFO mode after, so that the write takes the VFO whether or not the
    // selection switched the display to the channel.
    const ChannelContents& contents = *channel.contents;
    plan(Purpose::Select, select);
    plan(Purpose::EnterVfo, stepOf(StepKind::SelectVfoMode));
    // An empty m_vfoHertz differs from any value, so an unconfirmed VFO is tuned again. The step
    // counts in hundreds of hertz: 145500000 Hz becomes 1455000.
    if (m_vfoHertz != contents.hertz)
        plan(Purpose::Tune, MemoryStep{.kind = StepKind::Tune, .units = qint32(contents.hertz / 100)});
    // Successive channels in the same mode need the mode set just once.
    if (m_vfoMode != contents.mode)
        plan(Purpose::SetMode, MemoryStep{.kind = StepKind::SetMode, .mode = contents.mode});
    plan(Purpose::Write, stepOf(StepKind::WriteChannel));
    // Once confirmed, the display counts as memory mode, so a clear that comes next skips this
    // step.
    plan(Purpose::EnterMemory, stepOf(StepKind::SelectMemoryMode));
    plan(Purpose::Select, select);
    plan(Purpose::ReadFrequency, stepOf(StepKind::ReadFrequency));
}

void MemoryJob::planRestore()
{
    // m_found is set only when both frequency and mode were noted; without it there is nothing to
    // go back to.
    if ((m_kind != Kind::Read && m_kind != Kind::Write) || !m_found)
        return;
    m_report.foundVfo = m_found;
    // Nothing but reads went out before the first channel.
    if (m_next == 0)
        return;
    planRestoreSteps();
}

void MemoryJob::planRestoreSteps()
{
    // The reads let the link, and whoever shows the radio, see the VFO again; the VFO is set only
    // where it is not as it was found.
    plan(Purpose::EnterVfo, stepOf(StepKind::SelectVfoMode));
    plan(Purpose::CheckFrequency, stepOf(StepKind::ReadFrequency));
    plan(Purpose::CheckMode, stepOf(StepKind::ReadMode));
}

// Does nothing while steps are queued. Otherwise it moves on until a step is planned or the job is
// finished, looping because a stage may plan nothing: after its one channel, a GoTo job passes
// through Restoring straight to Finished.
void MemoryJob::advance()
{
    while (m_queue.empty() && m_stage != Stage::Finished) {
        switch (m_stage) {
        case Stage::Starting:
            m_stage = Stage::Channels;
            break;
        case Stage::Channels:
            // An empty queue in this stage means the channel in hand is over; it is closed before
            // m_current is given to the next one.
            closeChannel();
            // A stop and a cancel both end in the restoring stage, so the radio is still put back
            // after either.
            if (m_report.end != MemoryReport::End::Stopped && !m_cancelled && m_next < m_channels.size()) {
                m_current = m_channels.at(m_next++);
                planChannel(*m_current);
            } else {
                m_stage = Stage::Restoring;
                planRestore();
            }
            break;
        case Stage::Restoring:
            finishUp();
            m_stage = Stage::Finished;
            break;
        case Stage::Finished:
            break;
        }
    }
}

void MemoryJob::closeChannel()
{
    if (!m_current)
        return;
    // Settled channels are already in the report or wait as a silence. The others were cut short,
    // and count as written if the radio had taken the write.
    if (!m_currentSettled)
        (m_currentWritten ? m_report.written : m_report.notReached).append(m_current->channel);
    ++m_channelsDone;
    m_current.reset();
    m_currentWritten = false;
    m_currentSettled = false;
}

void MemoryJob::finishUp()
{
    // Silences that no later answer explained: the radio may have stopped answering.
    for (const Silence& silence : std::as_const(m_silences)) {
        // A read-back comes only after the radio took the write, so its silence leaves the channel
        // written, not failed.
        if (silence.readBack)
            m_report.written.append(silence.channel);
        else
            m_report.failed.insert(silence.channel, QStringLiteral("no answer"));
    }
    m_silences.clear();
    // The channels from m_next on were never started. Moving m_next to the end keeps them from
    // being listed again.
    for (qsizetype index = m_next; index < m_channels.size(); ++index)
        m_report.notReached.append(m_channels.at(index).channel);
    m_next = m_channels.size();
}

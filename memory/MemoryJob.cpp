// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/MemoryJob.h"

using StepKind = MemoryStep::Kind;

namespace {

MemoryStep stepOf(StepKind kind)
{
    return MemoryStep{.kind = kind};
}

} // namespace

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
    case Kind::GoTo:
        break;
    case Kind::BackToVfo:
        plan(Purpose::EnterVfo, stepOf(StepKind::SelectVfoMode));
        plan(Purpose::Refresh, stepOf(StepKind::ReadFrequency));
        plan(Purpose::Refresh, stepOf(StepKind::ReadMode));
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

std::optional<MemoryStep> MemoryJob::nextStep() const
{
    if (m_queue.empty())
        return std::nullopt;
    return m_queue.front().step;
}

QList<MemoryJob::Event> MemoryJob::finish(const StepResult& result)
{
    QList<Event> events;
    if (m_queue.empty())
        return events;
    const Planned done = m_queue.front();
    m_queue.pop_front();

    if (result.outcome == StepOutcome::Lost) {
        m_report.end = MemoryReport::End::Lost;
        if (m_kind == Kind::Read || m_kind == Kind::Write) {
            m_report.foundVfo = m_found;
            // Nothing but reads went out before the first channel.
            m_report.restored = m_next == 0;
        }
        m_queue.clear();
        closeChannel();
        finishUp();
        m_stage = Stage::Finished;
        return events;
    }
    // Any answer to a read shows that the radio is there, so the silences before it were blank
    // channels.
    const bool isRead = done.step.kind == StepKind::ReadFrequency || done.step.kind == StepKind::ReadMode;
    if (isRead && result.outcome != StepOutcome::TimedOut)
        resolveSilences(events);
    handle(done, result, events);
    advance();
    return events;
}

void MemoryJob::cancel()
{
    if (m_stage == Stage::Restoring || m_stage == Stage::Finished)
        return;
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
    if (m_kind != Kind::Write || !channel.contents) {
        // Selected in memory mode, the channel is surely the one shown.
        if (m_display != Display::Memory)
            plan(Purpose::EnterMemory, stepOf(StepKind::SelectMemoryMode));
        plan(Purpose::Select, select);
        if (m_kind == Kind::Write)
            plan(Purpose::Clear, stepOf(StepKind::ClearChannel));
        plan(Purpose::ReadFrequency, stepOf(StepKind::ReadFrequency));
        return;
    }
    // Selected first and VFO mode after, so that the write takes the VFO whether or not the
    // selection switched the display to the channel.
    const ChannelContents& contents = *channel.contents;
    plan(Purpose::Select, select);
    plan(Purpose::EnterVfo, stepOf(StepKind::SelectVfoMode));
    if (m_vfoHertz != contents.hertz)
        plan(Purpose::Tune, MemoryStep{.kind = StepKind::Tune, .units = qint32(contents.hertz / 100)});
    if (m_vfoMode != contents.mode)
        plan(Purpose::SetMode, MemoryStep{.kind = StepKind::SetMode, .mode = contents.mode});
    plan(Purpose::Write, stepOf(StepKind::WriteChannel));
    plan(Purpose::EnterMemory, stepOf(StepKind::SelectMemoryMode));
    plan(Purpose::ReadFrequency, stepOf(StepKind::ReadFrequency));
}

void MemoryJob::planRestore()
{
    if ((m_kind != Kind::Read && m_kind != Kind::Write) || !m_found)
        return;
    m_report.foundVfo = m_found;
    // Nothing but reads went out before the first channel.
    if (m_next == 0)
        return;
    // The reads let the link, and whoever shows the radio, see the VFO again; the VFO is set only
    // where it is not as it was found.
    plan(Purpose::EnterVfo, stepOf(StepKind::SelectVfoMode));
    plan(Purpose::CheckFrequency, stepOf(StepKind::ReadFrequency));
    plan(Purpose::CheckMode, stepOf(StepKind::ReadMode));
}

void MemoryJob::advance()
{
    while (m_queue.empty() && m_stage != Stage::Finished) {
        switch (m_stage) {
        case Stage::Starting:
            m_stage = Stage::Channels;
            break;
        case Stage::Channels:
            closeChannel();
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

void MemoryJob::handle(const Planned& done, const StepResult& result, QList<Event>& events)
{
    const bool confirmed = result.outcome == StepOutcome::Confirmed;
    if (m_stage == Stage::Restoring) {
        handleRestore(done, result);
        return;
    }
    switch (done.purpose) {
    case Purpose::EnterVfo:
    case Purpose::EnterMemory:
        if (confirmed)
            m_display = done.purpose == Purpose::EnterVfo ? Display::Vfo : Display::Memory;
        else
            stop(done.purpose == Purpose::EnterVfo ? QStringLiteral("the radio refused VFO mode")
                                                   : QStringLiteral("the radio refused memory mode"));
        break;
    case Purpose::NoteFrequency:
        if (confirmed && result.hertz > 0)
            m_vfoHertz = result.hertz;
        else if (result.outcome == StepOutcome::TimedOut && done.attempt == 1)
            retry(done);
        else
            stop(QStringLiteral("the radio did not report its frequency"));
        break;
    case Purpose::NoteMode:
        if (confirmed && result.mode && m_vfoHertz) {
            m_vfoMode = result.mode;
            m_found = ChannelContents{*m_vfoHertz, *result.mode};
        } else if (result.outcome == StepOutcome::TimedOut && done.attempt == 1) {
            retry(done);
        } else {
            stop(QStringLiteral("the radio did not report its mode"));
        }
        break;
    case Purpose::Select:
        if (!confirmed)
            channelFailed(QStringLiteral("the radio refused the channel"));
        break;
    case Purpose::ReadFrequency:
    case Purpose::ReadMode:
        handleRead(done, result, events);
        break;
    case Purpose::Tune:
        m_vfoMoved = true;
        if (confirmed) {
            m_vfoHertz = qint64(done.step.units) * 100;
            break;
        }
        m_vfoHertz.reset();
        if (result.outcome == StepOutcome::TimedOut)
            stop(QStringLiteral("the radio did not confirm the frequency for channel %1").arg(m_current->channel));
        else
            channelFailed(QStringLiteral("the frequency was refused"));
        break;
    case Purpose::SetMode:
        m_vfoMoved = true;
        if (confirmed) {
            m_vfoMode = done.step.mode;
            break;
        }
        m_vfoMode.reset();
        if (result.outcome == StepOutcome::TimedOut)
            stop(QStringLiteral("the radio did not confirm the mode for channel %1").arg(m_current->channel));
        else
            channelFailed(QStringLiteral("the mode was refused"));
        break;
    case Purpose::Write:
    case Purpose::Clear:
        if (confirmed) {
            m_currentWritten = true;
            events.append({Event::Kind::Written, m_current->channel, {}});
        } else if (result.outcome == StepOutcome::TimedOut) {
            stop(QStringLiteral("the radio did not answer the write of channel %1").arg(m_current->channel));
        } else {
            channelFailed(done.purpose == Purpose::Write ? QStringLiteral("the radio refused the write")
                                                         : QStringLiteral("the radio refused to clear it"));
        }
        break;
    case Purpose::RestoreFrequency:
    case Purpose::RestoreMode:
    case Purpose::CheckFrequency:
    case Purpose::CheckMode:
    case Purpose::Refresh:
        break;
    }
}

void MemoryJob::handleRead(const Planned& done, const StepResult& result, QList<Event>& events)
{
    if (result.outcome == StepOutcome::TimedOut) {
        if (done.attempt == 1) {
            retry(done);
        } else if (done.purpose == Purpose::ReadFrequency) {
            m_silences.append({m_current->channel, m_kind == Kind::Write, m_current->contents});
            m_currentSettled = true;
        } else {
            channelFailed(QStringLiteral("the radio did not report the channel's mode"));
        }
        return;
    }
    const bool confirmed = result.outcome == StepOutcome::Confirmed;
    if (done.purpose == Purpose::ReadFrequency) {
        // A refusal (FA) and a reply without digits both mean a blank channel.
        if (!confirmed || result.hertz == 0) {
            channelRead(std::nullopt, events);
            return;
        }
        m_channelHertz = result.hertz;
        m_queue.push_front({stepOf(StepKind::ReadMode), Purpose::ReadMode, 1});
        return;
    }
    if (confirmed && result.mode)
        channelRead(ChannelContents{m_channelHertz, *result.mode}, events);
    else
        channelFailed(QStringLiteral("the radio did not report the channel's mode"));
}

void MemoryJob::handleRestore(const Planned& done, const StepResult& result)
{
    const bool confirmed = result.outcome == StepOutcome::Confirmed;
    switch (done.purpose) {
    case Purpose::EnterVfo:
        if (confirmed) {
            m_display = Display::Vfo;
            return;
        }
        if (m_kind == Kind::BackToVfo)
            stop(QStringLiteral("the radio refused VFO mode"));
        m_report.restored = false;
        m_queue.clear();
        return;
    case Purpose::CheckFrequency:
        if (confirmed && result.hertz != m_found->hertz) {
            m_queue.push_front({MemoryStep{.kind = StepKind::Tune, .units = qint32(m_found->hertz / 100)},
                                Purpose::RestoreFrequency, 1});
            return;
        }
        break;
    case Purpose::CheckMode:
        if (confirmed && result.mode != m_found->mode) {
            m_queue.push_front({MemoryStep{.kind = StepKind::SetMode, .mode = m_found->mode}, Purpose::RestoreMode, 1});
            return;
        }
        break;
    case Purpose::RestoreFrequency:
    case Purpose::RestoreMode:
    case Purpose::Refresh:
        break;
    default:
        return;
    }
    if (confirmed || done.purpose == Purpose::Refresh)
        return;
    if (result.outcome == StepOutcome::TimedOut && done.attempt == 1) {
        retry(done);
        return;
    }
    m_report.restored = false;
}

void MemoryJob::retry(const Planned& done)
{
    Planned again = done;
    ++again.attempt;
    m_queue.push_front(again);
}

void MemoryJob::channelRead(const ChannelSlot& contents, QList<Event>& events)
{
    const int channel = m_current->channel;
    events.append({Event::Kind::Read, channel, contents});
    m_currentSettled = true;
    if (m_kind == Kind::Write)
        (contents == m_current->contents ? m_report.verified : m_report.differs).append(channel);
    else
        (contents ? m_report.read : m_report.blank).append(channel);
}

void MemoryJob::channelFailed(const QString& reason)
{
    m_queue.clear();
    m_currentSettled = true;
    // A write the radio took stays taken, whatever went wrong after it.
    if (m_currentWritten)
        m_report.written.append(m_current->channel);
    else
        m_report.failed.insert(m_current->channel, reason);
}

void MemoryJob::closeChannel()
{
    if (!m_current)
        return;
    if (!m_currentSettled)
        (m_currentWritten ? m_report.written : m_report.notReached).append(m_current->channel);
    ++m_channelsDone;
    m_current.reset();
    m_currentWritten = false;
    m_currentSettled = false;
}

void MemoryJob::stop(const QString& problem)
{
    m_queue.clear();
    if (m_report.end == MemoryReport::End::Lost)
        return;
    m_report.end = MemoryReport::End::Stopped;
    m_report.problem = problem;
}

void MemoryJob::resolveSilences(QList<Event>& events)
{
    for (const Silence& silence : std::as_const(m_silences)) {
        events.append({Event::Kind::Read, silence.channel, std::nullopt});
        if (!silence.readBack)
            m_report.blank.append(silence.channel);
        else
            (silence.written ? m_report.differs : m_report.verified).append(silence.channel);
    }
    m_silences.clear();
}

void MemoryJob::finishUp()
{
    // Silences that no later answer explained: the radio may have stopped answering.
    for (const Silence& silence : std::as_const(m_silences)) {
        if (silence.readBack)
            m_report.written.append(silence.channel);
        else
            m_report.failed.insert(silence.channel, QStringLiteral("no answer"));
    }
    m_silences.clear();
    for (qsizetype index = m_next; index < m_channels.size(); ++index)
        m_report.notReached.append(m_channels.at(index).channel);
    m_next = m_channels.size();
}

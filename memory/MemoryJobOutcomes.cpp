// SPDX-License-Identifier: GPL-3.0-or-later
// What each outcome of a memory request means for the job: for its plan, for the channel in
// hand, and for the report.
#include "memory/MemoryJob.h"

using StepKind = MemoryStep::Kind;
using Outcome = ReceiverLink::Outcome;

namespace {

// A radio deaf for a while mid-job may be back within seconds: the reads that put the VFO back
// are asked again for this long before the job gives up on it. Time, not a count: the link's
// wait for a reply shortens once it knows how quickly the radio answers.
constexpr qint64 RestorePatienceMs = 12 * ReceiverLink::ReplyWaitMs;

} // namespace

// Takes the front step off the queue, settles earlier silences if the radio answered a read, lets
// handle() change the plan, and has advance() refill the queue.
QList<MemoryJob::Event> MemoryJob::finish(const StepResult& result)
{
    QList<Event> events;
    if (m_queue.empty())
        return events;
    // A copy, taken off before it is handled, so that the handlers can clear the queue or put a
    // retry in front.
    const Planned done = m_queue.front();
    m_queue.pop_front();

    if (result.outcome == Outcome::Lost) {
        m_report.end = MemoryReport::End::Lost;
        if (m_kind == Kind::Read || m_kind == Kind::Write) {
            m_report.foundVfo = m_found;
            // Nothing but reads went out before the first channel.
            m_report.restored = m_next == 0;
        }
        // Nothing can be sent any more, so the job is closed here without advance(), which would
        // plan the restoring steps. closeChannel() comes first, so the channel in hand is listed
        // ahead of those never started.
        m_queue.clear();
        closeChannel();
        finishUp();
        m_stage = Stage::Finished;
        return events;
    }
    // Any answer to a read shows that the radio is there, so the silences before it were blank
    // channels.
    const bool isRead = done.step.kind == StepKind::ReadFrequency || done.step.kind == StepKind::ReadMode;
    // A refusal counts as an answer too. This runs before handle(), so the events of the silent
    // channels precede that of the channel just read.
    if (isRead && result.outcome != Outcome::TimedOut)
        resolveSilences(events);
    handle(done, result, events);
    advance();
    return events;
}

void MemoryJob::handle(const Planned& done, const StepResult& result, QList<Event>& events)
{
    const bool confirmed = result.outcome == Outcome::Confirmed;
    // While restoring, a failure must not stop the job as it does below, so these outcomes have
    // their own handler.
    if (m_stage == Stage::Restoring) {
        handleRestore(done, result);
        return;
    }
    switch (done.purpose) {
    case Purpose::EnterVfo:
    case Purpose::EnterMemory:
        // The later steps rely on which display is active, so anything but a confirmation stops
        // the job.
        if (confirmed)
            m_display = done.purpose == Purpose::EnterVfo ? Display::Vfo : Display::Memory;
        else
            stop(done.purpose == Purpose::EnterVfo ? QStringLiteral("the radio refused VFO mode")
                                                   : QStringLiteral("the radio refused memory mode"));
        break;
    case Purpose::NoteFrequency:
        // A confirmed reply of 0 Hz is no frequency to return to, so it is not accepted. One
        // silence is asked again, a second stops the job.
        if (confirmed && result.hertz > 0)
            m_vfoHertz = result.hertz;
        else if (result.outcome == Outcome::TimedOut && done.attempt == 1)
            retry(done, result);
        else
            stop(QStringLiteral("the radio did not report its frequency"));
        break;
    case Purpose::NoteMode:
        // The VFO as found is complete only here, with both values; if the job stops earlier,
        // planRestore() plans nothing.
        if (confirmed && result.mode && m_vfoHertz) {
            m_vfoMode = result.mode;
            m_found = ChannelContents{*m_vfoHertz, *result.mode};
        } else if (result.outcome == Outcome::TimedOut && done.attempt == 1) {
            retry(done, result);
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
        if (confirmed) {
            // Back to hertz, the unit planChannel() compares in: 1455000 becomes 145500000.
            m_vfoHertz = qint64(done.step.units) * 100;
            break;
        }
        // Where the VFO stands is no longer known; forgetting it makes the next write tune again
        // even to the same frequency.
        m_vfoHertz.reset();
        // After a silence the radio's state is uncertain, so the whole job stops; a refusal costs
        // only this channel.
        if (result.outcome == Outcome::TimedOut)
            stop(QStringLiteral("the radio did not confirm the frequency for channel %1").arg(m_current->channel));
        else
            channelFailed(QStringLiteral("the frequency was refused"));
        break;
    case Purpose::SetMode:
        if (confirmed) {
            m_vfoMode = done.step.mode;
            break;
        }
        // Forgotten for the same reason as the frequency, so the next write sets its mode again.
        m_vfoMode.reset();
        if (result.outcome == Outcome::TimedOut)
            stop(QStringLiteral("the radio did not confirm the mode for channel %1").arg(m_current->channel));
        else
            channelFailed(QStringLiteral("the mode was refused"));
        break;
    case Purpose::Write:
    case Purpose::Clear:
        if (confirmed) {
            // From here on, a failure in the read-back lists the channel as written, not as
            // failed.
            m_currentWritten = true;
            events.append({Event::Kind::Written, m_current->channel, {}});
        } else if (result.outcome == Outcome::TimedOut) {
            stop(QStringLiteral("the radio did not answer the write of channel %1").arg(m_current->channel));
        } else {
            channelFailed(done.purpose == Purpose::Write ? QStringLiteral("the radio refused the write")
                                                         : QStringLiteral("the radio refused to clear it"));
        }
        break;
    // These purposes are planned only for the restoring stage, which has already returned above.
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
    if (result.outcome == Outcome::TimedOut) {
        if (done.attempt == 1) {
            retry(done, result);
        } else if (done.purpose == Purpose::ReadFrequency) {
            // Which list the channel belongs in is left open: resolveSilences() decides at the
            // next answered read, finishUp() if none comes. What was written is kept for that
            // comparison.
            m_silences.append({m_current->channel, m_kind == Kind::Write, m_current->contents});
            m_currentSettled = true;
        } else {
            // The channel gave a frequency, so it is not blank, and silence about its mode is a
            // plain failure.
            channelFailed(QStringLiteral("the radio did not report the channel's mode"));
        }
        return;
    }
    const bool confirmed = result.outcome == Outcome::Confirmed;
    if (done.purpose == Purpose::ReadFrequency) {
        // A refusal (FA) and a reply without digits both mean a blank channel.
        if (!confirmed || result.hertz == 0) {
            channelRead(std::nullopt, events);
            return;
        }
        // Held until the mode arrives, since the contents need both; the mode read goes to the
        // front so that nothing comes between.
        m_channelHertz = result.hertz;
        m_queue.push_front({MemoryStep{.kind = StepKind::ReadMode}, Purpose::ReadMode, 1});
        return;
    }
    if (confirmed && result.mode)
        channelRead(ChannelContents{m_channelHertz, *result.mode}, events);
    else
        channelFailed(QStringLiteral("the radio did not report the channel's mode"));
}

void MemoryJob::handleRestore(const Planned& done, const StepResult& result)
{
    const bool confirmed = result.outcome == Outcome::Confirmed;
    const bool check = done.purpose == Purpose::CheckFrequency || done.purpose == Purpose::CheckMode;
    // Done once per job, so a radio that keeps dropping out cannot make the restoring start over
    // without end.
    if (check && confirmed && done.attempt > 1 && !m_restoreRepeated) {
        // Heard again after a silence: VFO mode, sent while the radio was not heard, may never
        // have reached it, so putting back starts over.
        m_restoreRepeated = true;
        m_queue.clear();
        planRestoreSteps();
        return;
    }
    switch (done.purpose) {
    case Purpose::EnterVfo:
        if (confirmed) {
            m_display = Display::Vfo;
            return;
        }
        // For this job VFO mode is the whole purpose, so failing to reach it is a problem to
        // report. A read or write job keeps its end and only notes that the radio was not
        // restored.
        if (m_kind == Kind::BackToVfo)
            stop(QStringLiteral("the radio refused VFO mode"));
        m_report.restored = false;
        m_queue.clear();
        return;
    case Purpose::CheckFrequency:
        // m_found can be used unchecked, as planRestore() plans these checks only when it is set.
        if (confirmed && result.hertz != m_found->hertz) {
            // In front of the mode check, so the frequency is put back before the mode is looked
            // at.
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
    // A refresh is asked only once; its failure changes nothing on the radio or in the report.
    if (confirmed || done.purpose == Purpose::Refresh)
        return;
    // Checks are repeated by time, setting steps just once. With 10 × ReplyWaitMs waited before
    // and 1 more for this attempt, 11 is below 12 and the check is asked again; at 12 it is given
    // up.
    const bool patient = check ? done.waitedMs + result.tookMs < RestorePatienceMs : done.attempt < 2;
    if (result.outcome == Outcome::TimedOut && patient) {
        retry(done, result);
        return;
    }
    // The queue is kept, so giving up on the frequency still leaves the mode to be checked and put
    // back.
    m_report.restored = false;
}

// Puts the same step back in front, ahead of the steps that depend on it, with its attempts
// counted and the waiting time added up.
void MemoryJob::retry(const Planned& done, const StepResult& result)
{
    Planned again = done;
    ++again.attempt;
    again.waitedMs += result.tookMs;
    m_queue.push_front(again);
}

void MemoryJob::channelRead(const ChannelSlot& contents, QList<Event>& events)
{
    const int channel = m_current->channel;
    events.append({Event::Kind::Read, channel, contents});
    m_currentSettled = true;
    // Two empty values compare equal, so a cleared channel that reads back blank is verified; one
    // that still holds something differs.
    if (m_kind == Kind::Write)
        (contents == m_current->contents ? m_report.verified : m_report.differs).append(channel);
    else
        (contents ? m_report.read : m_report.blank).append(channel);
}

// Gives up this channel only: its remaining steps are dropped, and advance() goes on to the next
// one.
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

// Ends the work on the channels, not the job: advance() then finds the queue empty, closes the
// channel in hand and moves on to restoring.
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
        // Without contents, the event tells the table that the channel is blank.
        events.append({Event::Kind::Read, silence.channel, std::nullopt});
        // In a write job, blank is what a clear was meant to leave, so an entry with nothing
        // written is verified and one with contents differs.
        if (!silence.readBack)
            m_report.blank.append(silence.channel);
        else
            (silence.written ? m_report.differs : m_report.verified).append(silence.channel);
    }
    m_silences.clear();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep: tune, settle, watch the squelch, stop and stay, look at the priority channel.

#include "scan/Scanner.h"

#include "frequency/BandPlan.h"
#include "link/CivFrame.h"
#include "platform/serial/ComPort.h"
#include "scan/ScanSquelch.h"

#include <QPointer>

#include <algorithm>

namespace {

// Enough of the frequencies put on the radio lately to know a late report of one for the scan's.
constexpr qsizetype OursKept = 8;

bool sameChannel(const ScanChannel& one, const ScanChannel& other)
{
    return one.hertz / 100 == other.hertz / 100;
}

} // namespace

void Scanner::next()
{
    m_stepTimer.stop();
    // A tune of someone else's still in the queue: the radio goes there, and the scan waits as it
    // would once the radio reports it.
    const qint64 planned = m_link->plannedFrequency();
    if (m_link->pendingRequests() > 0 && planned != m_link->frequency() && !isOurs(planned)) {
        reported(planned);
        return;
    }
    for (qsizetype tried = 0; tried < m_channels.size(); ++tried) {
        if (++m_index >= m_channels.size()) {
            m_index = 0;
            ++m_sweeps;
        }
        if (!lockedOut(m_channels.at(m_index))) {
            tune(m_channels.at(m_index));
            return;
        }
    }
    end(QStringLiteral("The scan stopped: every channel of the list is locked out"));
}

void Scanner::tune(const ScanChannel& channel)
{
    m_stepTimer.stop();
    const int generation = ++m_generation;
    m_tunedChannel = channel;
    m_clearing = m_squelch->isOpen();
    m_openingRecordings.clear();
    const qint32 units = BandPlan::target(channel.hertz)->units;
    m_ours.append(qint64(units) * 100);
    if (m_ours.size() > OursKept)
        m_ours.removeFirst();
    m_frame = CivFrame::setFrequency(units);
    m_settledAtNs.reset();
    m_step = Step::Tuning;
    ++m_tuned;
    emit channelTuned(channel);
    QPointer<Scanner> self(this);
    const auto done = [self, generation](ReceiverLink::Outcome outcome) {
        if (self)
            self->tuneOutcome(generation, outcome);
    };
    if (channel.mode) {
        const std::optional<CivFrame::ModeSetting> setting = CivFrame::modeSetting(*channel.mode);
        if (setting && m_link->mode() != setting->mode)
            m_link->setMode(*channel.mode, done);
    }
    if (generation == m_generation)
        m_link->setFrequency(units, done);
}

void Scanner::tuneOutcome(int generation, ReceiverLink::Outcome outcome)
{
    if (generation != m_generation || !isActive())
        return;
    switch (outcome) {
    case ReceiverLink::Outcome::Confirmed:
        // No frame was seen go out (the stand-in answers while simulating): the settle runs from now.
        if (m_step == Step::Tuning) {
            m_settledAtNs = ReceiverLink::monotonicNs() + qint64(m_timing.settleMs) * 1'000'000;
            m_step = Step::Settling;
            m_stepTimer.start(m_timing.settleMs);
        }
        return;
    case ReceiverLink::Outcome::Refused:
        if (m_state == State::Sweeping && !m_looking)
            next();
        return;
    case ReceiverLink::Outcome::Busy:
        pause(QStringLiteral("Scan paused: the memory channels are being read or written"));
        return;
    case ReceiverLink::Outcome::NotSent:
    case ReceiverLink::Outcome::Lost:
    case ReceiverLink::Outcome::TimedOut:
        if (!m_link->isOpen())
            end(QStringLiteral("The scan stopped: the port is closed"));
        else
            pause(QStringLiteral("Scan paused: the radio is being looked for"));
        return;
    }
}

void Scanner::frameSent(const QByteArray& frame, qint64 atNs)
{
    if (m_step != Step::Tuning || frame != m_frame)
        return;
    // The settle runs from when the frame has reached the radio: ten bits a byte.
    const int baud = m_link->port() ? m_link->port()->baud() : 0;
    const qint64 lineNs = baud > 0 ? qint64(frame.size()) * 10 * 1'000'000'000 / baud : 0;
    m_settledAtNs = atNs + lineNs + qint64(m_timing.settleMs) * 1'000'000;
    m_step = Step::Settling;
    m_stepTimer.start(int(std::max<qint64>(0, (*m_settledAtNs - ReceiverLink::monotonicNs()) / 1'000'000)));
}

void Scanner::stepTimedOut()
{
    switch (m_step) {
    case Step::Settling:
        if (m_clearing && m_squelch->isOpen()) {
            m_step = Step::Clearing;
            m_stepTimer.start(clearingMs());
            return;
        }
        m_clearing = false;
        sample();
        return;
    case Step::Clearing:
        // Open all this time: the channel tuned has a signal of its own.
        m_clearing = false;
        m_looking ? endLook(true) : stopHere();
        return;
    case Step::Sampling:
        m_looking ? endLook(false) : next();
        return;
    case Step::Lingering:
        leaveStop();
        setState(State::Sweeping);
        next();
        return;
    case Step::None:
    case Step::Tuning:
    case Step::Listening:
        return;
    }
}

void Scanner::sample()
{
    m_step = Step::Sampling;
    if (m_squelch->isOpen()) {
        m_looking ? endLook(true) : stopHere();
        return;
    }
    // The window ends a window after the settle time did, however late its timer came; after a
    // clearing it is a whole window from now.
    const qint64 nowNs = ReceiverLink::monotonicNs();
    const qint64 windowNs = qint64(m_timing.windowMs) * 1'000'000;
    const qint64 endNs = m_settledAtNs && nowNs < *m_settledAtNs + windowNs ? *m_settledAtNs + windowNs : nowNs + windowNs;
    m_settledAtNs.reset();
    m_stepTimer.start(int((endNs - nowNs + 999'999) / 1'000'000));
}

void Scanner::squelchChanged(bool open)
{
    switch (m_step) {
    case Step::Settling:
        // Before the settle time is over the sound is still the channel's left, or may be: an
        // opening now is taken for this channel's only if it outlasts the clearing.
        m_clearing = open;
        return;
    case Step::Clearing:
        if (!open) {
            m_clearing = false;
            m_stepTimer.stop();
            sample();
        }
        return;
    case Step::Sampling:
        if (open) {
            m_stepTimer.stop();
            m_looking ? endLook(true) : stopHere();
        }
        return;
    case Step::Listening:
        if (!open) {
            m_step = Step::Lingering;
            m_stepTimer.start(m_timing.resumeMs);
        }
        return;
    case Step::Lingering:
        if (open) {
            m_stepTimer.stop();
            m_step = Step::Listening;
        }
        return;
    case Step::None:
    case Step::Tuning:
        return;
    }
}

void Scanner::stopHere()
{
    m_stepTimer.stop();
    ScanStop stop;
    stop.channel = *m_tunedChannel;
    stop.list = m_list;
    stop.mode = stop.channel.mode ? stop.channel.mode : m_link->mode();
    stop.priority = m_priority && sameChannel(*m_priority, stop.channel);
    stop.start = QDateTime::currentDateTime();
    stop.recordings = std::exchange(m_openingRecordings, {});
    m_stop = stop;
    m_stopClock.start();
    setState(State::Stopped);
    m_step = m_squelch->isOpen() ? Step::Listening : Step::Lingering;
    if (m_step == Step::Lingering)
        m_stepTimer.start(m_timing.resumeMs);
    // Read back, so that the display, the log and every client follow the stop.
    m_link->readFrequency();
    emit stoppedAt(stop);
}

void Scanner::leaveStop()
{
    if (!m_stop)
        return;
    ScanStop stop = *std::exchange(m_stop, std::nullopt);
    stop.ms = m_stopClock.elapsed();
    emit stopEnded(stop);
}

void Scanner::priorityDue()
{
    if (!m_priority || !isActive())
        return;
    const bool onPriority = m_tunedChannel && sameChannel(*m_tunedChannel, *m_priority);
    // A channel whose squelch is being cleared may have a signal: it is not left for the look.
    if ((m_state != State::Sweeping && m_state != State::Stopped) || m_looking || onPriority
        || m_step == Step::Clearing || lockedOut(*m_priority)) {
        startPriorityTimer();
        return;
    }
    m_looking = true;
    m_lookedFrom = m_state;
    tune(*m_priority);
}

void Scanner::endLook(bool signal)
{
    m_looking = false;
    startPriorityTimer();
    if (signal) {
        leaveStop();
        stopHere();
        return;
    }
    if (m_lookedFrom == State::Stopped && m_stop) {
        // Back to the stop, which goes on as long as its squelch opens again within the resume time.
        tune(m_stop->channel);
        m_step = Step::Lingering;
        m_stepTimer.start(m_timing.resumeMs);
        return;
    }
    // The channel the look interrupted is tried again.
    --m_index;
    next();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The scan's controls: start, stop, skip, hold, resume, lockouts, and what ends or pauses it.

#include "scan/Scanner.h"

#include "frequency/BandPlan.h"
#include "frequency/FrequencyText.h"
#include "platform/application/Errors.h"
#include "scan/ScanLockouts.h"
#include "scan/ScanSquelch.h"

// Steers a scan from outside its sweep: refuses or starts one, moves it between its states, and
// pauses or ends it when the link or another tuner steps in. The signals of the link, the squelch
// and two timers are wired here to the steps in ScannerSteps.cpp. start(), skip() and resume() set
// the state before they call next(), since the outcome of a tune is ignored while idle. pause()
// and end() close the stop in hand, clear the step and raise the generation, so that late answers
// to an earlier tune change nothing.
Scanner::Scanner(ReceiverLink* link, ScanSquelch* squelch, QObject* parent)
    : QObject(parent),
      m_link(link),
      m_squelch(squelch)
{
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    m_priorityTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, &Scanner::stepTimedOut);
    connect(&m_priorityTimer, &QTimer::timeout, this, &Scanner::priorityDue);
    connect(m_squelch, &ScanSquelch::changed, this, &Scanner::squelchChanged);
    connect(m_link, &ReceiverLink::frameSent, this, &Scanner::frameSent);
    connect(m_link, &ReceiverLink::frequencyReported, this, &Scanner::reported);
    connect(m_link, &ReceiverLink::lost, this, [this](const QString& summary, const QString&) {
        if (isActive())
            end(QStringLiteral("The scan stopped: %1").arg(summary));
    });
    connect(m_link, &ReceiverLink::closed, this, [this] {
        if (isActive())
            end(QStringLiteral("The scan stopped: the port was closed"));
    });
    connect(m_link, &ReceiverLink::jobRunningChanged, this, [this](bool running) {
        // A pause already on keeps its first reason. The end of the job resumes nothing: the scan
        // waits for resume() or skip().
        if (running && isActive() && m_state != State::Paused)
            pause(QStringLiteral("Scan paused: the memory channels are being read or written"));
    });
}

Scanner::~Scanner() = default;

// Only stored: a timer already running keeps its old length, and the new times count from its next
// start.
void Scanner::setTiming(const ScanTiming& timing)
{
    m_timing = timing;
}

void Scanner::setPriority(const std::optional<ScanChannel>& channel)
{
    m_priority = channel;
    startPriorityTimer();
}

bool Scanner::start(const QString& list, const QList<ScanChannel>& channels)
{
    const auto refuse = [this](const QString& why) {
        emit problem(why);
        return false;
    };
    // Chosen even when it cannot start now: a client may start it once the radio is there.
    choose(list, channels);
    if (!m_link->isOpen() || !m_link->found())
        return refuse(QStringLiteral("No scan: the radio is not connected"));
    if (!m_squelch->isAvailable())
        return refuse(QStringLiteral("No scan: there is no squelch to scan by; choose the radio's audio input or a "
                                     "squelch line"));
    if (channels.isEmpty())
        return refuse(QStringLiteral("No scan: the scan list '%1' has no channel to scan").arg(list));
    QList<ScanChannel> tunable;
    QString refusal;
    // Channels the radio cannot reach are left out: of five with two refused, three are swept.
    // Only the last reason is kept, and it is told only when no channel remains.
    for (const ScanChannel& channel : channels) {
        if (const std::optional<QString> why = BandPlan::refusal(channel.hertz, m_link->ghzBand()))
            refusal = *why;
        else
            tunable.append(channel);
    }
    if (tunable.isEmpty())
        return refuse(QStringLiteral("No scan: %1").arg(refusal));
    // Ended only after the checks above, so that a refused start leaves a running scan alone, and
    // before the list is replaced, so that whoever hears it end still finds the old list.
    if (isActive())
        end(QString());
    m_list = list;
    m_channels = tunable;
    // next() counts up before it looks: -1 makes the first channel index 0 and counts no sweep.
    m_index = -1;
    m_lockedThisRun.clear();
    // Where the radio is, and where a set-frequency frame of the last scan still queued takes it.
    m_ours = {m_link->frequency(), m_link->plannedFrequency()};
    m_tuned = 0;
    m_sweeps = 0;
    m_looking = false;
    m_pauseReason.clear();
    m_openingRecordings.clear();
    setState(State::Sweeping);
    emit activeChanged(true);
    startPriorityTimer();
    next();
    return true;
}

void Scanner::choose(const QString& list, const QList<ScanChannel>& channels)
{
    m_chosenList = list;
    m_chosenChannels = channels;
}

bool Scanner::startChosen()
{
    // A held or paused scan counts as on too, and stays held or paused.
    if (isActive())
        return true;
    if (!hasChosen()) {
        emit problem(QStringLiteral("No scan: no scan list has been chosen"));
        return false;
    }
    return start(m_chosenList, m_chosenChannels);
}

void Scanner::stop()
{
    if (isActive())
        end(QString());
}

void Scanner::skip()
{
    if (!isActive())
        return;
    leaveStop();
    m_looking = false;
    setState(State::Sweeping);
    next();
}

void Scanner::hold()
{
    if (m_state != State::Sweeping && m_state != State::Stopped)
        return;
    m_stepTimer.stop();
    // With no step, a late frameSent() or a squelch change starts nothing. The generation stands,
    // so a tune that fails can still pause or end the scan.
    m_step = Step::None;
    if (m_looking) {
        // Held on the priority channel: it is the channel now.
        m_looking = false;
    }
    setState(State::Held);
    // Every front-end learns where the radio stays.
    m_link->readFrequency();
}

void Scanner::resume()
{
    if (m_state == State::Held && m_stop) {
        setState(State::Stopped);
        // Squelch changes went unheard while held, so the squelch is asked afresh; if it is
        // closed, the whole resume time runs from now.
        m_step = m_squelch->isOpen() ? Step::Listening : Step::Lingering;
        if (m_step == Step::Lingering)
            m_stepTimer.start(m_timing.resumeMs);
        return;
    }
    if (m_state == State::Held) {
        setState(State::Sweeping);
        next();
        return;
    }
    if (m_state == State::Paused) {
        m_pauseReason.clear();
        // The radio is where the listener put it: that is the scan's own place from now on.
        m_ours.append(m_link->frequency());
        setState(State::Sweeping);
        // The channel left when the pause came is tried again.
        --m_index;
        next();
    }
}

void Scanner::lockOut()
{
    if (!isActive() || !m_tunedChannel)
        return;
    // Kept in 100 Hz steps, as lockedOut() looks it up: 145,500,000 and 145,500,050 Hz both give
    // 1,455,000 and are one lockout.
    m_lockedThisRun.insert(m_tunedChannel->hertz / 100);
    skip();
}

void Scanner::lockOutForGood()
{
    if (!isActive() || !m_tunedChannel)
        return;
    if (!m_lockouts) {
        emit problem(QStringLiteral("No lockouts are kept here"));
        return;
    }
    try {
        m_lockouts->add(m_tunedChannel->hertz);
    } catch (const Error& error) {
        emit problem(error.message());
    }
    // Reached after a failed save too: the listener wanted to leave the channel in either case.
    skip();
}

int Scanner::clearingMs() const
{
    // A hang of 500 ms and a window of 30 ms make 530 ms; on a squelch line the window alone is
    // left.
    return m_squelch->hangMs() + m_timing.windowMs;
}

std::optional<ScanChannel> Scanner::channel() const
{
    return m_tunedChannel;
}

void Scanner::takeRecording(const QString& path)
{
    if (m_stop)
        m_stop->recordings.append(path);
    else if (isActive())
        m_openingRecordings.append(path);
}

void Scanner::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void Scanner::pause(const QString& why)
{
    leaveStop();
    m_stepTimer.stop();
    m_step = Step::None;
    m_looking = false;
    // tuneOutcome() drops an answer whose generation is not the latest, so a tune still queued
    // cannot act on the paused scan.
    ++m_generation;
    m_pauseReason = why;
    setState(State::Paused);
    emit paused(why);
}

void Scanner::end(const QString& why)
{
    leaveStop();
    m_stepTimer.stop();
    m_priorityTimer.stop();
    m_step = Step::None;
    m_looking = false;
    ++m_generation;
    setState(State::Idle);
    emit activeChanged(false);
    emit ended(why);
}

void Scanner::startPriorityTimer()
{
    // An interval of 0 or less turns the looks off. Starting a running timer begins its interval
    // again.
    if (m_priority && isActive() && m_timing.priorityEveryMs > 0)
        m_priorityTimer.start(m_timing.priorityEveryMs);
    else
        m_priorityTimer.stop();
}

bool Scanner::lockedOut(const ScanChannel& channel) const
{
    return m_lockedThisRun.contains(channel.hertz / 100) || (m_lockouts && m_lockouts->contains(channel.hertz));
}

bool Scanner::isOurs(qint64 hertz) const
{
    return m_ours.contains(hertz);
}

void Scanner::reported(qint64 hertz)
{
    if (m_state == State::Idle || m_state == State::Paused || isOurs(hertz))
        return;
    pause(QStringLiteral("Scan paused: the radio was tuned to %1 MHz")
              .arg(megahertzText(BandPlan::fullFrequency(hertz, m_link->ghzBand()))));
}

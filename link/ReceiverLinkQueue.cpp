// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of requests to the radio: one on the wire at a time, each ended by the last reply it
// asked for, a refusal, its time-out or the port closing. The next request's frames go out only
// then, so that they never begin while the radio is still answering (on a one-wire bus that would
// be a collision). A time-out drops everything not yet on the line: a radio that comes back
// must not carry out requests nobody is waiting for any more.

#include "frequency/BandPlan.h"
#include "link/ReceiverLink.h"
#include "platform/application/Errors.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/DataPacket.h"

#include <QTimer>

#include <exception>
#include <utility>

namespace {

// Bytes a radio sends back for a request: two frequency replies for a tune, one for a read.
constexpr qsizetype FrequencyReplyBytes = 11;
constexpr qsizetype ModeReplyBytes = 8;
constexpr qsizetype AcknowledgementBytes = 6;
// How long after its bytes a command waits for an acknowledgement that most radios never send.
constexpr int AcknowledgementMarginMs = 30;
// How often a radio that stopped answering is asked again.
constexpr int AskAgainMs = 2000;

} // namespace

void ReceiverLink::tune(qint32 units, Done done)
{
    enqueueFrames({Request::Kind::Tune, {}, units, rmAM, {}},
                  [&] {
                      return QList<QByteArray>{CivFrame::setFrequency(units), CivFrame::readFrequency(m_radioAddress),
                                               CivFrame::readFrequency(m_radioAddress)};
                  },
                  std::move(done));
}

void ReceiverLink::tuneBy(qint64 hertz, Done done)
{
    if (m_simulating) {
        standInTuneBy(hertz, done);
        return;
    }
    // A step never changes the band: the GHz switch is the radio's own.
    const auto target = BandPlan::target(BandPlan::fullFrequency(plannedFrequency() + hertz, m_ghzBand));
    if (!target || target->ghzBand != m_ghzBand) {
        tell(done, Outcome::Refused);
        return;
    }
    tune(target->units, std::move(done));
}

void ReceiverLink::stepBand(int steps, Done done)
{
    if (m_simulating) {
        // The stand-in has no band switch: its frequency moves by whole gigahertz.
        standInTuneBy(steps * BandPlan::OneGHz, done);
        return;
    }
    if (steps != 0)
        setGhzBand(steps > 0);
    tell(done, Outcome::Confirmed);
}

void ReceiverLink::tuneTo(qint64 hertz, Done done, BandSwitch band)
{
    if (m_simulating) {
        // The stand-in takes any frequency: it has no band switch.
        setSimulatedFrequency(hertz);
        tell(done, Outcome::Confirmed);
        return;
    }
    if (!ready()) {
        // Held: it is what a front-end reads without a radio, and where the stand-in starts.
        setSimulatedFrequency(hertz);
        tell(done, Outcome::NotSent);
        return;
    }
    if (band == BandSwitch::Follows) {
        if (const std::optional<BandPlan::Target> target = BandPlan::target(hertz))
            setGhzBand(target->ghzBand);
    }
    if (tuneRefusal(hertz)) {
        tell(done, Outcome::Refused);
        return;
    }
    tune(BandPlan::target(hertz)->units, std::move(done));
}

std::optional<QString> ReceiverLink::tuneRefusal(qint64 hertz) const
{
    // The stand-in takes any frequency, and without a radio any is held.
    if (m_simulating || !ready())
        return std::nullopt;
    return BandPlan::refusal(hertz, m_ghzBand);
}

void ReceiverLink::setFrequency(qint32 units, Done done)
{
    enqueueFrames({Request::Kind::Command, {}, units, rmAM, {}},
                  [&] { return QList<QByteArray>{CivFrame::setFrequency(units)}; }, std::move(done));
}

void ReceiverLink::setMode(TReceiverMode mode, Done done)
{
    const auto setting = CivFrame::modeSetting(mode);
    if (!setting) {
        tell(done, Outcome::Refused);
        return;
    }
    enqueue({Request::Kind::SetMode, {CivFrame::setMode(m_radioAddress, *setting)}, std::nullopt, setting->mode, {}},
            std::move(done));
}

void ReceiverLink::readFrequency(Done done)
{
    enqueue({Request::Kind::ReadFrequency, {CivFrame::readFrequency(m_radioAddress)}, std::nullopt, rmAM, {}},
            std::move(done));
}

void ReceiverLink::readMode(Done done)
{
    enqueue({Request::Kind::ReadMode, {CivFrame::readMode(m_radioAddress)}, std::nullopt, rmAM, {}},
            std::move(done));
}

void ReceiverLink::selectVfoMode(Done done)
{
    command(CivFrame::VfoMode, {}, learning([this] { m_memoryMode = false; }, std::move(done)));
}

void ReceiverLink::selectMemoryMode(Done done)
{
    command(CivFrame::MemoryMode, {}, learning([this] { m_memoryMode = true; }, std::move(done)));
}

void ReceiverLink::selectChannel(int channel, Done done)
{
    enqueueFrames({Request::Kind::Command, {}, std::nullopt, rmAM, {}},
                  [&] { return QList<QByteArray>{CivFrame::selectChannel(m_radioAddress, channel)}; },
                  learning([this, channel] { m_selectedChannel = channel; }, std::move(done)));
}

void ReceiverLink::writeChannel(Done done)
{
    command(CivFrame::MemoryWrite, {}, std::move(done));
}

void ReceiverLink::clearChannel(Done done)
{
    command(CivFrame::MemoryClear, {}, std::move(done));
}

void ReceiverLink::command(CivFrame::Command command, const QByteArray& data, Done done)
{
    enqueue({Request::Kind::Command, {CivFrame::toRadio(m_radioAddress, command, data)}, std::nullopt, rmAM, {}},
            std::move(done));
}

ReceiverLink::Done ReceiverLink::learning(std::function<void()> learn, Done done)
{
    return [learn = std::move(learn), done = std::move(done)](Outcome outcome) {
        if (outcome == Outcome::Confirmed)
            learn();
        if (done)
            done(outcome);
    };
}

std::optional<int> ReceiverLink::selectedChannel() const
{
    return m_selectedChannel;
}

bool ReceiverLink::memoryMode() const
{
    return m_memoryMode;
}

int ReceiverLink::pendingRequests() const
{
    return int(m_queue.size());
}

qint64 ReceiverLink::plannedFrequency() const
{
    for (auto request = m_queue.crbegin(); request != m_queue.crend(); ++request) {
        if (request->units)
            return qint64(*request->units) * 100;
    }
    return m_frequency;
}

void ReceiverLink::tell(const Done& done, Outcome outcome)
{
    if (done)
        done(outcome);
}

void ReceiverLink::enqueueFrames(Request request, const std::function<QList<QByteArray>()>& frames, Done done)
{
    // A count or channel that no frame can carry is refused, never sent.
    try {
        request.frames = frames();
    } catch (const ConversionError&) {
        tell(done, Outcome::Refused);
        return;
    }
    enqueue(std::move(request), std::move(done));
}

void ReceiverLink::enqueue(Request request, Done done)
{
    if (done)
        request.callers.append(std::move(done));
    if (answeredByStandIn(request))
        return;
    // Nothing can go out on a closed port, and the search has the line to itself.
    if (!isOpen() || m_searchRound > 0) {
        for (const Done& caller : std::as_const(request.callers))
            caller(Outcome::NotSent);
        return;
    }
    if (heldForJob(request))
        return;
    if (request.kind == Request::Kind::SetMode)
        storeMode(request.mode);
    if (request.kind == Request::Kind::Tune) {
        // Only the newest tune matters. One for the frequency the newest already sets, on the wire
        // or waiting, joins it; one for another frequency replaces a tune still waiting, whose
        // callers then hear how the newest one ends.
        for (qsizetype i = m_queue.size() - 1; i >= 0; --i) {
            Request& queued = m_queue[i];
            if (queued.kind != Request::Kind::Tune)
                continue;
            if (queued.units == request.units) {
                queued.callers += request.callers;
                return;
            }
            if (i == 0 && m_onWire)
                break;
            request.callers = queued.callers + request.callers;
            queued = std::move(request);
            return;
        }
    }
    m_queue.append(std::move(request));
    startNext();
}

void ReceiverLink::startNext()
{
    if (m_onWire || m_queue.isEmpty())
        return;
    m_onWire = true;
    m_heardOnWire = false;
    // Copies: whoever hears frameSent may queue requests of its own meanwhile.
    const Request::Kind kind = m_queue.first().kind;
    const QList<QByteArray> frames = m_queue.first().frames;
    const qint64 sentAtNs = monotonicNs();
    // Bytes still waiting for the line go out first: the wait runs from when ours are on it.
    qsizetype bytesOut = pdComPort->bytesUnsent();
    try {
        for (const QByteArray& frame : frames) {
            send(frame);
            bytesOut += frame.size();
        }
    } catch (const std::exception&) {
        // The port closed under the request (its closing has ended the others already).
        finish(Outcome::Lost);
        return;
    }
    int repliesOwed = 0;
    qsizetype replyBytes = AcknowledgementBytes;
    switch (kind) {
    case Request::Kind::Tune:
        repliesOwed = 2;
        replyBytes = 2 * FrequencyReplyBytes;
        break;
    case Request::Kind::ReadFrequency:
        repliesOwed = 1;
        replyBytes = FrequencyReplyBytes;
        break;
    case Request::Kind::ReadMode:
        repliesOwed = 1;
        replyBytes = ModeReplyBytes;
        m_modeReplies->setEnabled(true);
        break;
    case Request::Kind::SetMode:
    case Request::Kind::Command:
        break;
    }
    if (!m_onWire || m_queue.isEmpty())
        return;
    Request& head = m_queue.first();
    head.repliesOwed = repliesOwed;
    head.sentAtNs = sentAtNs;
    head.lineMs = lineTimeMs(bytesOut + replyBytes);
    startReplyWait(head.lineMs + (repliesOwed > 0 ? replyWaitMs() : AcknowledgementMarginMs));
}

void ReceiverLink::finish(Outcome outcome)
{
    if (!m_onWire || m_queue.isEmpty())
        return;
    stopReplyWait();
    m_resend->stop();
    // A read of the mode that timed out may still be answered: its reply is taken, late.
    m_modeReplies->setEnabled(m_late && m_late->kind == Request::Kind::ReadMode);
    m_onWire = false;
    const Request request = m_queue.takeFirst();
    for (const Done& caller : request.callers)
        caller(outcome);
    startNext();
}

void ReceiverLink::failAll(Outcome outcome)
{
    stopReplyWait();
    m_resend->stop();
    m_onWire = false;
    const QList<Request> waiting = std::exchange(m_queue, {});
    for (const Request& request : waiting) {
        for (const Done& caller : request.callers)
            caller(outcome);
    }
}

void ReceiverLink::requestTimedOut()
{
    if (!m_onWire || m_queue.isEmpty())
        return;
    const Request::Kind kind = m_queue.first().kind;
    // Commands the radio does not answer: no refusal in the window is as good as it gets.
    if (kind == Request::Kind::SetMode || kind == Request::Kind::Command) {
        finish(Outcome::Confirmed);
        return;
    }
    // A reply lost on the line does not undo the one that confirmed the tune.
    if (m_queue.first().confirmed) {
        finish(Outcome::Confirmed);
        return;
    }
    expectLateReplies(m_queue.first());
    emit replyTimedOut();
    if (!m_heardOnWire && m_answering) {
        m_answering = false;
        emit answeringChanged(false);
    }
    dropUnsent();
    finish(Outcome::TimedOut);
    if (!m_answering)
        m_askAgain->start(AskAgainMs);
}

void ReceiverLink::replyCame()
{
    Request& request = m_queue.first();
    if (--request.repliesOwed > 0)
        return;
    noteReplyTime(request.sentAtNs, request.lineMs);
    // A tune whose replies all carry another frequency was overtaken by the front panel: the
    // radio answers, but not where it was asked to be.
    finish(request.kind != Request::Kind::Tune || request.confirmed ? Outcome::Confirmed : Outcome::TimedOut);
}

void ReceiverLink::dropUnsent()
{
    pdComPort->clearOutput();
    if (m_queue.size() < 2)
        return;
    const QList<Request> unsent = m_queue.mid(1);
    m_queue.resize(1);
    for (const Request& request : unsent) {
        for (const Done& caller : request.callers)
            caller(Outcome::TimedOut);
    }
}

void ReceiverLink::heard()
{
    m_heardOnWire = true;
    if (m_answering)
        return;
    m_answering = true;
    m_askAgain->stop();
    emit answeringChanged(true);
    // What the radio did while it was not heard (a set it obeyed in silence, the front panel)
    // is unknown: ask it.
    readFrequency();
    readMode();
}

void ReceiverLink::askAgain()
{
    if (m_answering || !isOpen() || !m_found)
        return;
    if (m_queue.isEmpty())
        readFrequency();
    else
        m_askAgain->start(AskAgainMs);
}

int ReceiverLink::lineTimeMs(qsizetype bytes) const
{
    // Ten bits a byte: start, eight data bits, stop.
    return m_baud > 0 ? int((bytes * 10 * 1000 + m_baud - 1) / m_baud) : 0;
}

bool ReceiverLink::headIs(Request::Kind kind) const
{
    return m_onWire && !m_queue.isEmpty() && m_queue.first().kind == kind;
}

bool ReceiverLink::setModeWaiting() const
{
    for (const Request& request : m_queue) {
        if (request.kind == Request::Kind::SetMode)
            return true;
    }
    return false;
}

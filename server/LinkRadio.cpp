// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/LinkRadio.h"

#include "audio/AudioChannel.h"

#include "frequency/BandPlan.h"
#include "link/ReceiverLink.h"
#include "scan/Scanner.h"

#include <QDebug>

#include <utility>

namespace {

// A line in the program's log for each client request turned away.
void logTurnedAway(const char* what)
{
    qWarning().noquote() << QStringLiteral("rigctld: a client's %1 was turned away (RPRT -14): a memory job has the "
                                           "radio and did not end within %2 ms")
                                .arg(QLatin1String(what))
                                .arg(ReceiverLink::JobWaitMs);
}

RadioBackend::Result resultOf(ReceiverLink::Outcome outcome)
{
    switch (outcome) {
    case ReceiverLink::Outcome::Confirmed:
        return RadioBackend::Result::Ok;
    case ReceiverLink::Outcome::NotSent: // a search has the line
    case ReceiverLink::Outcome::Refused:
        return RadioBackend::Result::Refused;
    case ReceiverLink::Outcome::TimedOut:
        return RadioBackend::Result::TimedOut;
    case ReceiverLink::Outcome::Lost:
        return RadioBackend::Result::NoRadio;
    case ReceiverLink::Outcome::Busy:
        logTurnedAway("request");
        return RadioBackend::Result::Busy;
    }
    return RadioBackend::Result::NoRadio;
}

// The outcome of a memory command, for done. The radio broadcasts nothing for a controller's
// command, so one that changed what it shows (memory or VFO mode, or in memory mode the channel
// or what it holds) is followed by a read of the frequency, and of the mode unless the channel
// shown is blank: clients then read what the radio shows. The reads' own outcomes do not change
// the command's.
ReceiverLink::Done afterCommand(ReceiverLink* link, bool switchesMode, RadioBackend::Done done)
{
    return [link, switchesMode, done = std::move(done)](ReceiverLink::Outcome outcome) {
        if (outcome != ReceiverLink::Outcome::Confirmed || !(switchesMode || link->memoryMode())) {
            done(resultOf(outcome));
            return;
        }
        link->readFrequency([link, done](ReceiverLink::Outcome read) {
            // A blank channel reads as 0 Hz, or not at all; it has no mode to read.
            if (read != ReceiverLink::Outcome::Confirmed || link->frequency() == 0) {
                done(RadioBackend::Result::Ok);
                return;
            }
            link->readMode([done](ReceiverLink::Outcome) { done(RadioBackend::Result::Ok); });
        });
    };
}

} // namespace

LinkRadio::LinkRadio(ReceiverLink* link, QObject* parent)
    : RadioBackend(parent),
      m_link(link)
{
}

LinkRadio::~LinkRadio() = default;

std::optional<qint64> LinkRadio::frequency() const
{
    return m_link->currentFrequency();
}

std::optional<TReceiverMode> LinkRadio::mode() const
{
    return m_link->currentMode();
}

void LinkRadio::tune(qint64 hertz, Done done)
{
    if (!m_link->ready()) {
        done(Result::NoRadio);
        return;
    }
    // The band switch is the operator's: a frequency on its other side cannot be reached.
    m_link->tuneTo(hertz, [done = std::move(done)](ReceiverLink::Outcome outcome) { done(resultOf(outcome)); });
}

RadioBackend::Result LinkRadio::setMode(TReceiverMode mode)
{
    if (!CivFrame::modeSetting(mode))
        return Result::Refused;
    if (!m_link->ready())
        return Result::NoRadio;
    // The answer goes before the radio has the mode, so it cannot wait for a job to end.
    if (m_link->jobRunning()) {
        logTurnedAway("mode");
        return Result::Busy;
    }
    m_link->setMode(mode);
    return Result::Ok;
}

std::optional<int> LinkRadio::selectedChannel() const
{
    if (!m_link->hasMemoryChannels() || !m_link->ready())
        return std::nullopt;
    return m_link->selectedChannel();
}

bool LinkRadio::memoryMode() const
{
    return m_link->hasMemoryChannels() && m_link->ready() && m_link->memoryMode();
}

bool LinkRadio::takesMemoryCommands(const Done& done) const
{
    if (!m_link->hasMemoryChannels()) {
        done(Result::Unavailable);
        return false;
    }
    if (!m_link->ready()) {
        done(Result::NoRadio);
        return false;
    }
    return true;
}

void LinkRadio::setMemoryMode(bool on, Done done)
{
    if (!takesMemoryCommands(done))
        return;
    if (on)
        m_link->selectMemoryMode(afterCommand(m_link, true, std::move(done)));
    else
        m_link->selectVfoMode(afterCommand(m_link, true, std::move(done)));
}

void LinkRadio::selectChannel(int channel, Done done)
{
    if (!takesMemoryCommands(done))
        return;
    m_link->selectChannel(channel, afterCommand(m_link, false, std::move(done)));
}

void LinkRadio::operateChannel(ChannelOperation operation, Done done)
{
    if (!takesMemoryCommands(done))
        return;
    const ReceiverLink::Done after = afterCommand(m_link, false, std::move(done));
    switch (operation) {
    case ChannelOperation::WriteFromVfo:
        m_link->writeChannel(after);
        return;
    case ChannelOperation::Clear:
        m_link->clearChannel(after);
        return;
    }
}

void LinkRadio::setAudio(const AudioChannel* audio)
{
    m_audio = audio;
}

std::optional<bool> LinkRadio::squelchOpen() const
{
    return m_audio ? m_audio->squelchOpen() : std::nullopt;
}

std::optional<RadioBackend::Strength> LinkRadio::strength() const
{
    if (!m_audio)
        return std::nullopt;
    const auto overS9 = m_audio->strength();
    const auto raw = m_audio->rawStrength();
    if (!overS9 || !raw)
        return std::nullopt;
    return Strength{*overS9, *raw};
}

void LinkRadio::setScanner(Scanner* scanner)
{
    m_scanner = scanner;
}

RadioBackend::Result LinkRadio::scan(ScanOperation operation)
{
    if (!m_scanner)
        return Result::Unavailable;
    if (operation == ScanOperation::Stop) {
        m_scanner->stop();
        return Result::Ok;
    }
    if (!m_link->isOpen() || !m_link->found())
        return Result::NoRadio;
    return m_scanner->startChosen() ? Result::Ok : Result::Refused;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in for the radio while simulating: it answers every request at once, so that no
// front-end has to know whether a radio is there. Nothing goes on the line.

#include "frequency/BandPlan.h"
#include "link/ReceiverLink.h"

#include <QtNumeric>

bool ReceiverLink::answeredByStandIn(const Request& request)
{
    if (!m_simulating)
        return false;
    Outcome outcome = Outcome::Confirmed;
    switch (request.kind) {
    case Request::Kind::Tune:
        setSimulatedFrequency(BandPlan::fullFrequency(qint64(*request.units) * 100, m_ghzBand));
        break;
    case Request::Kind::SetMode:
        storeMode(request.mode);
        break;
    case Request::Kind::ReadFrequency:
    case Request::Kind::ReadMode:
        // What was set is what there is to read.
        break;
    case Request::Kind::Command:
        if (request.units)
            setSimulatedFrequency(BandPlan::fullFrequency(qint64(*request.units) * 100, m_ghzBand));
        else
            outcome = Outcome::Refused; // a memory command: the stand-in has no channels
        break;
    }
    for (const Done& caller : request.callers)
        caller(outcome);
    return true;
}

void ReceiverLink::standInTuneBy(qint64 hertz, const Done& done)
{
    // The stand-in's frequency moves, the GHz digit included, as the display's digits move it.
    qint64 moved = 0;
    if (qAddOverflow(m_simulatedFrequency, hertz, &moved)) {
        tell(done, Outcome::Refused);
        return;
    }
    setSimulatedFrequency(moved);
    tell(done, Outcome::Confirmed);
}

void ReceiverLink::selectMode(TReceiverMode mode, Done done)
{
    // The stand-in simulates a frequency alone: a selector's mode leaves its own as it was.
    if (m_simulating) {
        tell(done, Outcome::Refused);
        return;
    }
    setMode(mode, std::move(done));
}

bool ReceiverLink::ready() const
{
    return m_simulating || (isOpen() && m_found);
}

std::optional<qint64> ReceiverLink::currentFrequency() const
{
    if (m_simulating)
        return m_simulatedFrequency;
    if (!ready())
        return std::nullopt;
    return fullFrequency();
}

std::optional<TReceiverMode> ReceiverLink::currentMode() const
{
    // The stand-in's mode is whatever was last chosen; the window starts in AM.
    if (m_simulating)
        return m_mode.value_or(rmAM);
    if (!ready())
        return std::nullopt;
    return m_mode;
}

bool ReceiverLink::hasMemoryChannels() const
{
    return !m_simulating;
}

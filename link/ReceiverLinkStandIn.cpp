// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in for the radio while simulating: it answers every request at once, so that no
// front-end has to know whether a radio is there. Nothing goes on the line.

#include "frequency/BandPlan.h"
#include "link/ReceiverLink.h"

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

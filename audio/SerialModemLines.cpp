// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SerialModemLines.h"

#include "platform/serial/ComPort.h"
#include "platform/serial/LineState.h"

// Answers the level of one modem line by reading them anew through the port's handle at each call.
// Lines that cannot be read give no value, not low. The port is borrowed and must outlive this
// object.
SerialModemLines::SerialModemLines(const ComPort* port)
    : m_port(port)
{
}

std::optional<bool> SerialModemLines::level(SquelchLine::Line line) const
{
    const auto lines = LineState::modemLines(m_port->handle());
    if (!lines)
        return std::nullopt;
    switch (line) {
    case SquelchLine::Line::Cts:
        return lines->cts;
    case SquelchLine::Line::Dsr:
        return lines->dsr;
    case SquelchLine::Line::Dcd:
        return lines->dcd;
    case SquelchLine::Line::Ri:
        return lines->ri;
    }
    return std::nullopt;
}

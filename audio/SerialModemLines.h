// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/ModemLine.h"

class ComPort;

// The modem lines of the receiver's own serial port, read from the kernel while it is open.
class SerialModemLines : public ModemLineReader
{
public:
    explicit SerialModemLines(const ComPort* port);
    std::optional<bool> level(SquelchLine::Line line) const override;

private:
    const ComPort* m_port;
};

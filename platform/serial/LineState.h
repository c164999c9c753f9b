// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

// What the kernel knows about a serial line, read from an open terminal's file descriptor.
// Each query gives nothing where the device does not keep that state (a pseudo-terminal has no
// modem lines and no error counters); it never touches the port's own error state.
namespace LineState {

struct ModemLines
{
    bool cts = false;
    bool dsr = false;
    bool dcd = false;
    bool ri = false;
    bool dtr = false;
    bool rts = false;
};

struct ErrorCounts
{
    quint64 lineErrors = 0; // framing, overrun, parity and buffer overrun errors together
    quint64 breaks = 0;
};

std::optional<ModemLines> modemLines(int descriptor);
std::optional<ErrorCounts> errorCounts(int descriptor);
// Bytes still waiting in the kernel's output queue.
std::optional<int> pendingOutput(int descriptor);

} // namespace LineState

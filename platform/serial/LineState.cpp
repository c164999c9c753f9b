// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/LineState.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace LineState {

std::optional<ModemLines> modemLines(int descriptor)
{
    int bits = 0;
    if (descriptor < 0 || ::ioctl(descriptor, TIOCMGET, &bits) == -1)
        return std::nullopt;
    ModemLines lines;
    lines.cts = bits & TIOCM_CTS;
    lines.dsr = bits & TIOCM_DSR;
    lines.dcd = bits & TIOCM_CAR;
    lines.ri = bits & TIOCM_RNG;
    lines.dtr = bits & TIOCM_DTR;
    lines.rts = bits & TIOCM_RTS;
    return lines;
}

std::optional<ErrorCounts> errorCounts(int descriptor)
{
    serial_icounter_struct counters{};
    if (descriptor < 0 || ::ioctl(descriptor, TIOCGICOUNT, &counters) == -1)
        return std::nullopt;
    ErrorCounts counts;
    // The kernel keeps these as ints that only count up; read them as unsigned so that a
    // counter that wrapped still compares as changed.
    const auto count = [](int counter) { return quint64(quint32(counter)); };
    counts.lineErrors =
        count(counters.frame) + count(counters.overrun) + count(counters.parity) + count(counters.buf_overrun);
    counts.breaks = count(counters.brk);
    return counts;
}

std::optional<int> pendingOutput(int descriptor)
{
    int bytes = 0;
    if (descriptor < 0 || ::ioctl(descriptor, TIOCOUTQ, &bytes) == -1)
        return std::nullopt;
    return bytes;
}

} // namespace LineState

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/BaudRates.h"

#include <array>
#include <utility>

namespace virtualr7000 {

namespace {

// Translates between baud numbers and termios speed constants by searching one table in both
// directions, so the two functions accept exactly the same rates.
constexpr std::array<std::pair<int, speed_t>, 16> Rates{{
    {300, B300},
    {600, B600},
    {1200, B1200},
    {1800, B1800},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
    {500000, B500000},
    {576000, B576000},
    {921600, B921600},
}};

} // namespace

std::optional<speed_t> speedForBaud(int baud)
{
    for (const auto& [rate, speed] : Rates) {
        if (rate == baud)
            return speed;
    }
    // No rounding to a neighbour: 9601 finds nothing.
    return std::nullopt;
}

int baudForSpeed(speed_t speed)
{
    for (const auto& [rate, known] : Rates) {
        if (known == speed)
            return rate;
    }
    // No row has rate 0, so the result cannot be mistaken for a match.
    return 0;
}

} // namespace virtualr7000

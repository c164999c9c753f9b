// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <termios.h>

#include <optional>

namespace virtualr7000 {

// The standard rates a serial line can be set to, in both spellings.
std::optional<speed_t> speedForBaud(int baud);
// 0 for a speed that is not in the table.
int baudForSpeed(speed_t speed);

} // namespace virtualr7000

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace virtualr7000 {

// One line on standard error, led by the time of day to the millisecond.
void logEvent(const QString& text);

} // namespace virtualr7000

// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SignalStrength.h"

#include <algorithm>
#include <cmath>

namespace SignalStrength {

int strengthDb(double levelDb, double s9Db)
{
    return int(std::lround(levelDb - s9Db));
}

int rawStrength(double levelDb)
{
    // The clamp keeps the result within 0..255; -60 dBFS gives 60 * 255 / 120 = 127.5, rounded to
    // 128.
    const double scaled = (std::clamp(levelDb, -120.0, 0.0) + 120.0) * 255.0 / 120.0;
    return int(std::lround(scaled));
}

} // namespace SignalStrength

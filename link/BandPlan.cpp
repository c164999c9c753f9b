// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/BandPlan.h"

namespace BandPlan {

std::optional<Target> target(qint64 hertz)
{
    // The upper edges keep clear of 999,999,900 and 1,999,999,900: seven digits of 100 Hz
    // cannot carry them.
    if (hertz > 24'999'999 && hertz < 999'999'900)
        return Target{qint32(hertz / 100), false};
    if (hertz > 1'024'999'999 && hertz < 1'999'999'900)
        return Target{qint32((hertz - OneGHz) / 100), true};
    return std::nullopt;
}

} // namespace BandPlan

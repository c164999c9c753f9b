// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/BandPlan.h"

namespace BandPlan {

std::optional<Target> target(qint64 wanted)
{
    const qint64 hertz = nearestStep(wanted);
    // Each band runs to its 999.999.9 MHz: seven digits of 100 Hz units carry 9,999,999.
    if (hertz > 24'999'999 && hertz < OneGHz)
        return Target{qint32(hertz / 100), false};
    if (hertz > 1'024'999'999 && hertz < 2 * OneGHz)
        return Target{qint32((hertz - OneGHz) / 100), true};
    return std::nullopt;
}

} // namespace BandPlan

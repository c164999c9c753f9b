// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequency/BandPlan.h"

#include "frequency/FrequencyText.h"

namespace BandPlan {

std::optional<Target> target(qint64 wanted)
{
    // Rounded before the bands are tested, so the limits apply to the step that is tuned, and the
    // divisions by 100 below leave no remainder.
    const qint64 hertz = nearestStep(wanted);
    // Each band runs to its 999.999.9 MHz: seven digits of 100 Hz units carry 9,999,999.
    if (hertz > 24'999'999 && hertz < OneGHz)
        return Target{qint32(hertz / 100), false};
    // The switch supplies the 1 GHz, so only the rest goes into the units: 1,145,500,000 Hz gives
    // 1,455,000 with the switch on.
    if (hertz > 1'024'999'999 && hertz < 2 * OneGHz)
        return Target{qint32((hertz - OneGHz) / 100), true};
    return std::nullopt;
}

QString outsideTheBands()
{
    return QStringLiteral("Outside the bands 25-1000, 1025-2000 MHz");
}

std::optional<QString> bandProblem(qint64 hertz)
{
    if (target(hertz))
        return std::nullopt;
    return outsideTheBands();
}

std::optional<QString> refusal(qint64 hertz, bool ghzBand)
{
    // The bands come first: no position of the switch helps a frequency that lies in neither.
    const std::optional<Target> reached = target(hertz);
    if (!reached)
        return outsideTheBands();
    if (reached->ghzBand == ghzBand)
        return std::nullopt;
    return QStringLiteral("%1 MHz needs the radio's GHz switch %2: set it, and the GHz box, first")
        .arg(megahertzText(hertz))
        .arg(reached->ghzBand ? QStringLiteral("on") : QStringLiteral("off"));
}

} // namespace BandPlan

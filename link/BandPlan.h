// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The receiver's two bands and how a full frequency reaches it: the part below 1 GHz goes over
// CI-V as 100 Hz units, the band is the radio's own GHz switch. Shared by every front-end, so
// the window and a network client tune by the same rules.
namespace BandPlan {

constexpr qint64 OneGHz = 1'000'000'000;

struct Target
{
    qint32 units; // 100 Hz units below 1 GHz, for the set-frequency frame
    bool ghzBand; // the position the GHz switch must have
};

// 25 MHz to just under 1 GHz, or 1025 MHz to just under 2 GHz, to 100 Hz (the 10 Hz and 1 Hz
// digits are dropped); nullopt for a frequency in neither band.
std::optional<Target> target(qint64 hertz);

// The words for a frequency in neither band, wherever one is refused.
QString outsideTheBands();

// Why the radio cannot tune this full frequency with its GHz switch where it stands, in words
// for the operator (the switch is on the radio's front panel, out of CI-V's reach, and the
// window's GHz box mirrors it); nothing when it can.
std::optional<QString> refusal(qint64 hertz, bool ghzBand);

// A frequency the radio reported (below 1 GHz) with the band switch's position.
constexpr qint64 fullFrequency(qint64 reportedHertz, bool ghzBand)
{
    return reportedHertz + (ghzBand ? OneGHz : 0);
}

} // namespace BandPlan

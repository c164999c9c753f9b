// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// The receiver's 100 Hz step nearest a frequency, a half step away from zero (446,006,250 Hz
// is 446.0063 MHz). Every frequency that comes in, typed, from a network client or from a
// file, is taken to it, so that what is tuned, stored and shown agree.
constexpr qint64 nearestStep(qint64 hertz)
{
    constexpr qint64 Step = 100;
    return (hertz < 0 ? hertz - Step / 2 : hertz + Step / 2) / Step * Step;
}

// 25 MHz to just under 1 GHz, or 1025 MHz to just under 2 GHz, at the nearest 100 Hz step;
// nullopt for a frequency in neither band (once taken to its step).
std::optional<Target> target(qint64 hertz);

// A frequency the radio reported (below 1 GHz) with the band switch's position.
constexpr qint64 fullFrequency(qint64 reportedHertz, bool ghzBand)
{
    return reportedHertz + (ghzBand ? OneGHz : 0);
}

} // namespace BandPlan

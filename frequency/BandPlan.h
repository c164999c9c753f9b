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

// The receiver's 100 Hz step nearest a frequency, a half step away from zero (446,006,250 Hz
// is 446.0063 MHz). Every frequency that comes in, typed, from a network client or from a
// file, is taken to it, so that what is tuned, stored and shown agree. Rounding never carries a
// frequency across a band's edge: 999,999,999 Hz is the lower band's top step, 999.999.9 MHz,
// and 24,999,999 Hz stays below the band, as clients are told the bands run.
constexpr qint64 nearestStep(qint64 hertz)
{
    constexpr qint64 Step = 100;
    const qint64 size = hertz < 0 ? -hertz : hertz;
    qint64 nearest = (size + Step / 2) / Step * Step;
    for (const qint64 edge : {qint64(25'000'000), OneGHz, OneGHz + 25'000'000, 2 * OneGHz}) {
        if (size < edge && nearest >= edge)
            nearest -= Step;
    }
    return hertz < 0 ? -nearest : nearest;
}

// 25 MHz to just under 1 GHz, or 1025 MHz to just under 2 GHz, at the nearest 100 Hz step
// (999.999.9 MHz at most in each); nullopt for a frequency in neither band.
std::optional<Target> target(qint64 hertz);

// The one text for a frequency in neither band, wherever one is refused: typed, stepped to, read
// from a file or asked for as a memory channel.
QString outsideTheBands();

// outsideTheBands() for a frequency in neither band; nothing for one in a band.
std::optional<QString> bandProblem(qint64 hertz);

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

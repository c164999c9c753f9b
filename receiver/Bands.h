#pragma once

#include <QtGlobal>

// The receiver's two bands, as full frequencies in hertz. The radio is told whole 100 Hz below
// the band's top, so a frequency counts only up to the last whole 100 Hz step.
inline constexpr qint64 OneGHz = 1'000'000'000;

constexpr bool inLowerBand(qint64 hertz)
{
    return hertz > 24'999'999 && hertz < 999'999'900;
}

constexpr bool inGHzBand(qint64 hertz)
{
    return hertz > 1'024'999'999 && hertz < 1'999'999'900;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/BlockLevels.h"

#include <algorithm>
#include <cmath>

double BlockLevels::levelDb(double meanSquare)
{
    // A full-scale sine has a mean square of half the full scale's square.
    constexpr double sineFullScale = 32768.0 * 32768.0 / 2.0;
    if (meanSquare <= 0)
        return FloorDb;
    return std::max(FloorDb, 10.0 * std::log10(meanSquare / sineFullScale));
}

void BlockLevels::feed(const qint16* samples, qsizetype count, const BlockDone& done)
{
    for (qsizetype i = 0; i < count; ++i) {
        const double sample = samples[i];
        m_sumOfSquares += sample * sample;
        ++m_samples;
        if (++m_inBlock == BlockSamples) {
            const double meanSquare = m_sumOfSquares / BlockSamples;
            m_sumOfSquares = 0;
            m_inBlock = 0;
            done(levelDb(meanSquare), m_samples);
        }
    }
}

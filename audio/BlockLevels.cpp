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

// The squares are summed as integers, exactly, a block's part at a time, so that the compiler can
// do several samples at once.
void BlockLevels::feed(const qint16* samples, qsizetype count, const BlockDone& done)
{
    while (count > 0) {
        const qsizetype part = std::min<qsizetype>(count, BlockSamples - m_inBlock);
        qint64 sum = 0;
        for (qsizetype i = 0; i < part; ++i)
            sum += qint32(samples[i]) * qint32(samples[i]);
        m_sumOfSquares += sum;
        m_inBlock += int(part);
        m_samples += part;
        samples += part;
        count -= part;
        if (m_inBlock == BlockSamples) {
            const double meanSquare = double(m_sumOfSquares) / BlockSamples;
            m_sumOfSquares = 0;
            m_inBlock = 0;
            done(levelDb(meanSquare), m_samples);
        }
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

// The level of the receiver's audio, block by block: 16-bit mono samples go in, in any split,
// and each full block of BlockSamples gives its level in dBFS. Full scale is the RMS of a
// full-scale sine (so such a sine reads 0 dBFS and a full-scale square +3 dBFS); digital
// silence reads FloorDb rather than minus infinity.
class BlockLevels
{
public:
    static constexpr int SampleRate = 48000;
    // 5 ms: short enough for the squelch to follow a signal's start within a few blocks.
    static constexpr int BlockMs = 5;
    static constexpr int BlockSamples = SampleRate / 1000 * BlockMs;
    static constexpr double FloorDb = -120.0;

    // Called with each block's level and the count of samples taken before that block ended.
    using BlockDone = std::function<void(double levelDb, qint64 samplesSoFar)>;

    void feed(const qint16* samples, qsizetype count, const BlockDone& done);
    qint64 samplesTaken() const { return m_samples; }

    // The level of a mean square of samples (full scale 32768), as above.
    static double levelDb(double meanSquare);

private:
    // A block of full-scale samples sums to BlockSamples << 30, well within 64 bits.
    qint64 m_sumOfSquares = 0;
    int m_inBlock = 0;
    qint64 m_samples = 0;
};

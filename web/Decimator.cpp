// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/Decimator.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Taps per unit of the decimation factor: enough to keep what folds back below about -40 dB.
constexpr int TapsPerFactor = 10;

} // namespace

Decimator::Decimator(int outputRate, int inputRate)
    : m_factor(std::max(1, inputRate / outputRate))
{
    // Factor 3 gives 31 taps, factor 6 gives 61. The count is odd, so one tap sits exactly in the
    // middle.
    const int count = TapsPerFactor * m_factor + 1;
    // A little below the new Nyquist frequency, so that the filter's slope is done by then.
    const double cutoff = 0.45 / m_factor;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double n = i - (count - 1) / 2.0;
        // At the middle tap the sinc formula is 0/0, so its limit, 2 * cutoff, is used.
        const double sinc = n == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * n) / (std::numbers::pi * n);
        const double window = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (count - 1));
        m_taps.append(float(sinc * window));
        sum += sinc * window;
    }
    // The taps then add up to 1, so a steady level comes through unchanged.
    for (float& tap : m_taps)
        tap = float(tap / sum);
    m_history.fill(0.0f, count - 1);
}

void Decimator::process(const qint16* samples, qsizetype count, QByteArray& out)
{
    const qsizetype history = m_history.size();
    QList<float> input(history + count);
    std::copy(m_history.cbegin(), m_history.cend(), input.begin());
    std::transform(samples, samples + count, input.begin() + history, [](qint16 sample) { return float(sample); });

    const qsizetype outputs = count / m_factor;
    const qsizetype start = out.size();
    out.resize(start + outputs * 2);
    char* write = out.data() + start;
    for (qsizetype k = 0; k < outputs; ++k) {
        // The window for output k ends on new sample (k + 1) * factor - 1: at factor 3, output 0
        // covers input[2] to input[32], whose last is new sample 2. The taps are symmetric, so
        // they need no reversing.
        const float* first = input.constData() + (k + 1) * m_factor - 1;
        float sum = 0;
        for (qsizetype t = 0; t < m_taps.size(); ++t)
            sum += first[t] * m_taps[t];
        // The filter can overshoot on loud input; without the clamp the value would wrap round in
        // 16 bits.
        qToLittleEndian(qint16(std::clamp(std::lround(sum), -32768L, 32767L)), write + 2 * k);
    }
    // Taken from the joined input, so this also holds when count is shorter than the history.
    std::copy(input.cend() - history, input.cend(), m_history.begin());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

// 48 kHz mono made into a lower rate that divides it (16 kHz, 8 kHz) for the page's PCM sound: a
// windowed-sinc low-pass below the new Nyquist frequency, then every factor-th sample kept. The
// filter's history carries over from one frame to the next, so frames join without a click.
class Decimator
{
public:
    explicit Decimator(int outputRate, int inputRate = 48000);

    int factor() const { return m_factor; }
    // count must be a multiple of factor(); the 16-bit little-endian samples are appended to out.
    void process(const qint16* samples, qsizetype count, QByteArray& out);

private:
    int m_factor;
    QList<float> m_taps;
    QList<float> m_history; // the last taps-1 input samples
};

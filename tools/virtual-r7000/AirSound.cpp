// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/AirSound.h"

#include <cmath>
#include <numbers>

// Synthesises sound on demand: a read reaches readData, which has generate fill the caller's
// buffer with noise, plus a sine while m_onAir answers true. Phase, noise generator and counters
// persist between calls, so consecutive reads join without a break. m_onAir must hold a callable,
// since each generate call invokes it.
AirSound::AirSound(std::function<bool()> onAir, QObject* parent)
    : QIODevice(parent),
      m_onAir(std::move(onAir))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 AirSound::bytesAvailable() const
{
    // An endless source: whatever the reader asks for is there.
    return SampleRate * qint64(sizeof(qint16)) + QIODevice::bytesAvailable();
}

void AirSound::generate(qint16* samples, qsizetype count)
{
    const bool onAir = m_onAir();
    if (onAir != m_wasOnAir) {
        m_wasOnAir = onAir;
        emit onAirChanged(onAir);
    }
    constexpr double step = 2 * std::numbers::pi * ToneHz / SampleRate;
    std::uniform_real_distribution<double> hiss(-NoiseAmplitude, NoiseAmplitude);
    for (qsizetype i = 0; i < count; ++i) {
        double value = hiss(m_noise);
        if (onAir) {
            value += ToneAmplitude * std::sin(m_phase);
            // Wrapping at 2π keeps the phase small, so precision holds however long the tone runs.
            m_phase = std::fmod(m_phase + step, 2 * std::numbers::pi);
        }
        samples[i] = qint16(std::lround(value * 32767.0));
    }
    m_samples += count;
    if (onAir)
        m_toneSamples += count;
}

qint64 AirSound::readData(char* data, qint64 maxSize)
{
    // An odd last byte stays unfilled: maxSize 5 gives 2 samples and returns 4.
    const qsizetype count = qsizetype(maxSize / qint64(sizeof(qint16)));
    generate(reinterpret_cast<qint16*>(data), count);
    return count * qint64(sizeof(qint16));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>

#include <functional>
#include <random>

// What the receiver's speaker gives, read as 16-bit mono samples at 48 kHz: a little noise where
// nothing is on the air, and a steady tone while the radio stands on a frequency with a signal.
// Whether there is one is asked at every read, so the sound follows the dial within one read.
class AirSound : public QIODevice
{
    Q_OBJECT
public:
    static constexpr int SampleRate = 48000;
    static constexpr double ToneHz = 1000.0;
    // -10 dBFS: a full-scale sine's RMS is 0 dBFS.
    static constexpr double ToneAmplitude = 0.316;
    // About -66 dBFS of white noise: a hiss, far below any squelch setting that makes sense.
    static constexpr double NoiseAmplitude = 0.001;

    explicit AirSound(std::function<bool()> onAir, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    // Fills samples as a read would; for the program and for tests that need no sound server.
    void generate(qint16* samples, qsizetype count);
    // Samples given so far, and of those the samples of the tone.
    qint64 samplesGenerated() const { return m_samples; }
    qint64 toneSamples() const { return m_toneSamples; }

signals:
    // The sound changed between silence and the tone, at the first sample of the change.
    void onAirChanged(bool onAir);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::function<bool()> m_onAir;
    std::minstd_rand m_noise;
    double m_phase = 0;
    bool m_wasOnAir = false;
    qint64 m_samples = 0;
    qint64 m_toneSamples = 0;
};

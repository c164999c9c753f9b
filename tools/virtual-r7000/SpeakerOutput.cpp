// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/SpeakerOutput.h"

#include "tools/virtual-r7000/AirSound.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

// Plays the receiver's sound on one chosen audio output. start() finds the device, opens a sink on
// it and hands it m_sound, from which the sink then pulls samples by itself. m_sound lives as long
// as this object, while the sink exists only between start() and stop(). A failed start() leaves
// its reason in m_error.
SpeakerOutput::SpeakerOutput(std::function<bool()> onAir, QObject* parent)
    : QObject(parent),
      m_sound(new AirSound(std::move(onAir), this))
{
}

SpeakerOutput::~SpeakerOutput()
{
    stop();
}

bool SpeakerOutput::start(const QString& output)
{
    // A second start() replaces the sink of the first, so at most one exists.
    stop();
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    const auto found = std::find_if(outputs.begin(), outputs.end(), [&output](const QAudioDevice& device) {
        return QString::fromUtf8(device.id()) == output || device.description() == output;
    });
    if (found == outputs.end()) {
        m_error = QStringLiteral("no sound output named %1").arg(output);
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(AirSound::SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = new QAudioSink(*found, format, this);
    // bytesForDuration() takes microseconds: 100 ms becomes 100000. The size must be set before
    // start() to take effect.
    m_sink->setBufferSize(format.bytesForDuration(BufferMs * 1000));
    m_sink->start(m_sound);
    if (m_sink->error() != QAudio::NoError) {
        m_error = QStringLiteral("the sound output %1 cannot be opened").arg(output);
        stop();
        return false;
    }
    return true;
}

void SpeakerOutput::stop()
{
    if (!m_sink)
        return;
    m_sink->stop();
    delete m_sink;
    m_sink = nullptr;
}

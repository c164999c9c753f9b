// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class AirSound;
class QAudioSink;

// The virtual receiver's speaker: its AirSound played into a sound server's output, chosen by
// its name (a PulseAudio sink such as "vexar_radio") or description.
class SpeakerOutput : public QObject
{
    Q_OBJECT
public:
    // The sound server is kept this far ahead, so the sound follows the dial quickly. Qt 6.4's
    // PulseAudio output stalls after its first write with much less (its stream never starts).
    static constexpr int BufferMs = 100;

    SpeakerOutput(std::function<bool()> onAir, QObject* parent = nullptr);
    ~SpeakerOutput() override;

    // False, with error(), when there is no such output or it cannot be opened.
    bool start(const QString& output);
    void stop();
    QString error() const { return m_error; }
    AirSound* sound() const { return m_sound; }

private:
    AirSound* m_sound;
    QAudioSink* m_sink = nullptr;
    QString m_error;
};

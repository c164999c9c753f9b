// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QAudioSink;
class SoundFileSource;

// One recording played on the default sound output: read through libsndfile (so FLAC and WAV
// need nothing else) and pulled by Qt's sound output, which leaves the program's event loop free.
class RecordingPlayback : public QObject
{
    Q_OBJECT
public:
    // The sound server is kept this far ahead; Qt 6.4's PulseAudio output stalls with much less.
    static constexpr int BufferMs = 100;

    explicit RecordingPlayback(QObject* parent = nullptr);
    ~RecordingPlayback() override;

    // Stops what was playing and plays the file; false, with error(), when it cannot be read or
    // the sound output cannot be opened.
    bool play(const QString& path);
    void stop();
    bool isPlaying() const { return m_sink != nullptr; }
    QString error() const { return m_error; }

signals:
    // The file was played to its end.
    void finished();

private:
    void sinkStateChanged();
    void close();

    QAudioSink* m_sink = nullptr;
    SoundFileSource* m_source = nullptr;
    QString m_error;
};

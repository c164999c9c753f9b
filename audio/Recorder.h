// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/RecordingFile.h"
#include "audio/RecordingFolder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

struct RecordingSettings
{
    QString folder;
    RecordingFormat format = RecordingFormat::Flac;
    RecordingLimits limits;

    friend bool operator==(const RecordingSettings&, const RecordingSettings&) = default;
};

// A recording of every opening of the squelch: a file begins PreRollMs before the opening and
// ends when the squelch closes (after its hang time). A folder that cannot be written, or a disk
// that fills, stops recording with one message; the file in hand is closed and stays readable.
class Recorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int SampleRate = 48000;
    static constexpr int PreRollMs = 500;
    // Recording stops, with the file finished cleanly, once the disk has no more than this free.
    static constexpr qint64 ReserveBytes = 256 * 1024;

    // The samples held from a position on, up to the first that take() will be given next.
    using Held = std::function<QList<qint16>(qint64 from)>;

    // subject tells the frequency and mode when a recording begins; held gives its pre-roll.
    Recorder(std::function<RecordingSubject()> subject, Held held, QObject* parent = nullptr);
    ~Recorder() override;

    // Recording on into this folder; an empty folder turns it off (closing the file in hand).
    void setSettings(const RecordingSettings& settings);
    const RecordingSettings& settings() const { return m_settings; }
    bool isOn() const { return !m_settings.folder.isEmpty() && !m_stopped; }
    bool isRecording() const { return m_file.isOpen(); }
    QString currentPath() const { return m_file.path(); }

    // The samples after those held, in order, while recording.
    void take(const qint16* samples, qsizetype count);
    // The squelch opened at this sample position (the count of samples captured before it), or
    // closed.
    void squelchOpened(qint64 position);
    void squelchClosed();
    // The input went away or was changed: the file in hand ends here.
    void inputStopped();

signals:
    void started(const QString& path);
    void finished(const QString& path, qint64 milliseconds);
    // Recording stopped by itself (folder not writable, disk full): said once.
    void failed(const QString& message);

private:
    void begin(qint64 position);
    void writeOrStop(const qint16* samples, qsizetype count);
    void finish();
    void stop(const QString& message);

    std::function<RecordingSubject()> m_subject;
    Held m_held;
    RecordingSettings m_settings;
    RecordingFile m_file;
    qint64 m_sinceSpaceCheck = 0;
    bool m_stopped = false;
};

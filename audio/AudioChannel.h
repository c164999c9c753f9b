// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/BlockLevels.h"
#include "audio/CaptureFeed.h"
#include "audio/LevelSquelch.h"
#include "audio/ModemLine.h"
#include "audio/Recorder.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class AudioCapture;
class LineSquelch;

// The receiver's audio for everyone who needs it (the window, headless mode, the network
// server, the listening log): the chosen input, its level, the squelch worked from that level or
// from a modem line, and the recordings. No widgets.
class AudioChannel : public QObject
{
    Q_OBJECT
public:
    // The meter is told of the level no more often than this.
    static constexpr int LevelReportMs = CaptureFeed::LevelReportMs;

    explicit AudioChannel(std::function<RecordingSubject()> subject, QObject* parent = nullptr);
    ~AudioChannel() override;

    AudioCapture* capture() const { return m_capture; }
    Recorder* recorder() const { return m_recorder; }

    // See AudioCapture::setInput.
    void setInput(const QString& name);
    bool isCapturing() const;

    void setSquelch(const SquelchSettings& settings);
    const SquelchSettings& squelch() const { return m_squelchSettings; }
    // The squelch follows this line instead of the level; nullptr goes back to the level.
    void setSquelchLine(std::unique_ptr<ModemLineReader> reader, const SquelchLine& line);
    void clearSquelchLine();
    // The line the squelch follows; none while it follows the level.
    std::optional<SquelchLine> squelchLine() const;
    // The level that reads as S9, in dBFS.
    void setS9Level(double db) { m_s9Db = db; }
    double s9Level() const { return m_s9Db; }

    // The latest level in dBFS (at most LevelReportMs old), while an input is captured.
    std::optional<double> level() const;
    // Open or closed, while there is something to tell it from (an input, or a squelch line).
    std::optional<bool> squelchOpen() const;
    bool isSquelchOpen() const { return m_open; }
    // Hamlib's STRENGTH and RAWSTR, while an input is captured.
    std::optional<int> strength() const;
    std::optional<int> rawStrength() const;
    // Samples captured since this channel was made, over every input it had.
    qint64 samplesCaptured() const;

signals:
    // The latest level, at most every LevelReportMs; nullopt-like FloorDb when the input stops.
    void levelChanged(double db);
    void squelchChanged(bool open);
    void recordingStarted(const QString& path);
    void recordingFinished(const QString& path, qint64 milliseconds);
    // Something the listener should hear of once: an input lost or refused, recording stopped.
    void problem(const QString& message);

private:
    void takeLevel(double db);
    void levelSquelchChanged(bool open, qint64 position);
    void inputStopped();
    void setOpen(bool open, qint64 position);
    // The recorder is given the samples while it records, and only then.
    void feedRecorder(bool on);

    AudioCapture* m_capture;
    Recorder* m_recorder;
    LineSquelch* m_lineSquelch = nullptr;
    SquelchSettings m_squelchSettings;
    double m_s9Db;
    double m_level = BlockLevels::FloorDb;
    bool m_levelOpen = false;
    bool m_open = false;
    QMetaObject::Connection m_recorderFeed;
};

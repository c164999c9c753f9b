// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QAudioOutput;
class QMediaPlayer;

// Plays a rest's recordings, one after another, on the default sound output. The player is
// made at the first playing, so that a log only looked at asks nothing of the sound server.
class RecordingPlayer : public QObject
{
    Q_OBJECT
public:
    explicit RecordingPlayer(QObject* parent = nullptr);
    ~RecordingPlayer() override;

    // Plays those of the files that are there, in order, stopping what was playing; returns the
    // ones that are not (removed or moved since they were recorded).
    QStringList play(const QStringList& paths);
    void stop();
    bool isPlaying() const { return !m_current.isEmpty(); }
    // The file playing now; empty while none is.
    QString current() const { return m_current; }

signals:
    void playingChanged(bool playing);
    // A file could not be played: its path and the player's reason.
    void failed(const QString& message);

private:
    void playNext();
    void finishedOne();

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QStringList m_queue;
    QString m_current;
};

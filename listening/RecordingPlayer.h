// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class RecordingPlayback;

// Plays a rest's recordings, one after another, on the default sound output. The sound server is
// asked for nothing until something is played.
class RecordingPlayer : public QObject
{
    Q_OBJECT
public:
    explicit RecordingPlayer(QObject* parent = nullptr);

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

    RecordingPlayback* m_playback;
    QStringList m_queue;
    QString m_current;
};

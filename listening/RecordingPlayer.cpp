// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/RecordingPlayer.h"

#include "audio/RecordingPlayback.h"

#include <QFileInfo>

// Plays a queue of recordings one at a time: play() fills the queue with the files that exist, and
// each finished signal of the playback brings playNext() to the next. m_current is empty exactly
// while nothing plays, and playingChanged tells only of changes between playing and idle.
RecordingPlayer::RecordingPlayer(QObject* parent)
    : QObject(parent),
      m_playback(new RecordingPlayback(this))
{
    connect(m_playback, &RecordingPlayback::finished, this, &RecordingPlayer::playNext);
}

QStringList RecordingPlayer::play(const QStringList& paths)
{
    // Empties the old queue too, so the new files do not follow leftovers.
    stop();
    QStringList missing;
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile())
            m_queue.append(path);
        else
            missing.append(path);
    }
    playNext();
    return missing;
}

void RecordingPlayer::stop()
{
    m_queue.clear();
    m_playback->stop();
    if (!m_current.isEmpty()) {
        m_current.clear();
        emit playingChanged(false);
    }
}

// The next file of the queue, past those that cannot be played; the end once none is left.
void RecordingPlayer::playNext()
{
    const bool wasPlaying = !m_current.isEmpty();
    m_current.clear();
    while (!m_queue.isEmpty()) {
        const QString path = m_queue.takeFirst();
        if (m_playback->play(path)) {
            m_current = path;
            break;
        }
        emit failed(QStringLiteral("The recording %1 cannot be played: %2.").arg(path, m_playback->error()));
    }
    // Going from one file straight to the next emits nothing.
    if (wasPlaying != !m_current.isEmpty())
        emit playingChanged(!m_current.isEmpty());
}

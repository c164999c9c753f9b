// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/RecordingPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

RecordingPlayer::RecordingPlayer(QObject* parent)
    : QObject(parent)
{
}

// The player goes before its output, which it plays into.
RecordingPlayer::~RecordingPlayer()
{
    delete m_player;
}

QStringList RecordingPlayer::play(const QStringList& paths)
{
    stop();
    QStringList missing;
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile())
            m_queue.append(path);
        else
            missing.append(path);
    }
    if (!m_queue.isEmpty()) {
        if (!m_player) {
            m_player = new QMediaPlayer;
            m_output = new QAudioOutput(this);
            m_player->setAudioOutput(m_output);
            connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia)
                    finishedOne();
            });
            connect(m_player, &QMediaPlayer::errorOccurred, this,
                    [this](QMediaPlayer::Error, const QString& reason) {
                        if (m_current.isEmpty())
                            return;
                        emit failed(QStringLiteral("The recording %1 cannot be played: %2").arg(m_current, reason));
                        finishedOne();
                    });
        }
        playNext();
        emit playingChanged(true);
    }
    return missing;
}

void RecordingPlayer::stop()
{
    m_queue.clear();
    if (m_current.isEmpty())
        return;
    m_current.clear();
    m_player->stop();
    emit playingChanged(false);
}

void RecordingPlayer::playNext()
{
    m_current = m_queue.takeFirst();
    m_player->setSource(QUrl::fromLocalFile(m_current));
    m_player->play();
}

void RecordingPlayer::finishedOne()
{
    if (!m_queue.isEmpty()) {
        playNext();
        return;
    }
    m_current.clear();
    emit playingChanged(false);
}

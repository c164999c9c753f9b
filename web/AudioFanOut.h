// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/AudioFrame.h"
#include "web/Decimator.h"
#include "web/OpusFrameEncoder.h"

#include <QList>
#include <QObject>
#include <QPointer>

class AudioCapture;
class WebClient;

// The radio's sound for every browser that listens: the capture cut into 20 ms frames, each
// encoded once per format that someone listens to, and the same bytes sent to all of them. The
// capture is tapped only while someone listens.
//
// A browser whose socket holds more than MaxBacklogBytes unsent is skipped for that frame (the
// gap shows in the sequence numbers), never waited for; on the first such frame a PCM listener is
// moved to the lower rate, and one still behind after CutAfterFrames frames in a row is taken off
// the sound. Either way it is told why.
class AudioFanOut : public QObject
{
    Q_OBJECT
public:
    // Below WebClient::MaxBacklogBytes, so that a browser falling behind on sound still gets the
    // radio's state.
    static constexpr qint64 MaxBacklogBytes = 32 * 1024;
    static constexpr int CutAfterFrames = 2000 / AudioFrame::FrameMs;

    explicit AudioFanOut(QObject* parent = nullptr);
    ~AudioFanOut() override;

    // Where the sound comes from; nullptr stops everyone's sound.
    void setCapture(AudioCapture* capture);
    bool hasCapture() const { return !m_capture.isNull(); }

    // The browser hears the radio in this format from the next frame on (a second call changes it).
    void listen(WebClient* client, AudioFrame::Format format);
    // The browser hears no more; told so when it asked.
    void stop(WebClient* client, bool tell);
    // The browser is gone: forgotten without a word to it.
    void forget(WebClient* client);

    int listenerCount() const { return int(m_listeners.size()); }
    std::optional<AudioFrame::Format> formatOf(const WebClient* client) const;
    // True while the capture's samples are taken.
    bool isTapped() const { return bool(m_tap); }

signals:
    // A browser's sound lowered or stopped because it did not keep up, for the log.
    void slowed(WebClient* client, const QString& what);

private:
    struct Listener
    {
        QPointer<WebClient> client;
        AudioFrame::Format format;
        int framesBehind = 0;
    };

    void take(const qint16* samples, qsizetype count);
    void sendFrame();
    void send(Listener& listener, const QByteArray& frame);
    const QByteArray& frameIn(AudioFrame::Format format);
    void updateTap();

    QPointer<AudioCapture> m_capture;
    QMetaObject::Connection m_tap;
    QList<Listener> m_listeners;
    QList<qint16> m_pending;
    quint32 m_sequence = 0;
    bool m_sending = false;
    OpusFrameEncoder m_opus;
    Decimator m_to16k{16000};
    Decimator m_to8k{8000};
    // This frame in each format, made at most once.
    QByteArray m_frames[std::size(AudioFrame::AllFormats)];
    bool m_made[std::size(AudioFrame::AllFormats)] = {};
};

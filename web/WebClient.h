// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/RateLimit.h"
#include "web/RemoteMessage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMap>
#include <QObject>

#include <memory>

class QWebSocket;

// One browser's WebSocket: its messages read, limited and passed on as commands; the radio's
// state sent to it without ever waiting for it. A browser that reads slowly gets the newest
// state once it has taken what it was sent, never a growing pile, and never holds up the others.
class WebClient : public QObject
{
    Q_OBJECT
public:
    WebClient(std::unique_ptr<QWebSocket> socket, QObject* parent = nullptr);
    ~WebClient() override;

    QHostAddress peerAddress() const { return m_peerAddress; }
    // "address:port", for the log.
    QString peer() const { return m_peer; }

    // Sent at once, or as soon as the browser has caught up; a newer state replaces one waiting.
    void sendState(const QByteArray& json);
    // A list the browser shows (its bookmarks, the log, the scan), under its kind: as a state, a
    // newer one of the same kind replaces one waiting.
    void sendLatest(const QByteArray& kind, const QByteArray& json);
    // Passing news (a level, an error): dropped while the browser is behind, as it is old at once.
    void sendNews(const QByteArray& json);
    void sendError(const QString& text);
    // Something the browser must hear even while behind (its sound stopped, and why): small and rare.
    void sendNotice(const QByteArray& json);
    // One frame of sound, sent unless more than backlogBytes already wait for the browser: then
    // nothing is sent and false returned.
    bool sendAudio(const QByteArray& frame, qint64 backlogBytes);
    // Closes the socket with a policy-violation code and the reason.
    void cut(const QString& reason);

    // A browser may send this many messages at once, then this many a second: a held-down key
    // repeats about 30 times a second.
    static constexpr double BurstMessages = 60;
    static constexpr double MessagesPerSecond = 40;
    // Messages past the limit are dropped, one error a second tells the browser; after this many
    // dropped the browser is cut off.
    static constexpr int DroppedBeforeCut = 400;
    // What may wait in the socket for the browser before news is dropped and state held back.
    static constexpr qint64 MaxBacklogBytes = 64 * 1024;
    // The WebSocket layer refuses bigger frames and messages outright.
    static constexpr quint64 MaxFrameBytes = 4096;

signals:
    void commanded(WebClient* client, const RemoteCommand& command);
    // The socket closed; the client deletes itself later.
    void gone(WebClient* client, const QString& reason);

private:
    void take(const QString& message);
    void takeBinary();
    void flush();
    bool behind() const;

    std::unique_ptr<QWebSocket> m_socket;
    QHostAddress m_peerAddress;
    QString m_peer;
    QElapsedTimer m_clock;
    RateLimit m_messages{BurstMessages, MessagesPerSecond};
    int m_dropped = 0;
    qint64 m_lastFloodErrorMs = -1000;
    QByteArray m_pendingState;
    QMap<QByteArray, QByteArray> m_pendingLatest;
    QString m_cutReason;
};

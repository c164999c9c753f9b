// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

// Carries one browser's connection in both directions. Incoming text passes the rate limit, then
// readRemoteMessage, and leaves as commanded() or is answered with an error. Outgoing state and
// lists wait in pending slots that flush() empties while the socket's backlog is small;
// bytesWritten calls flush() again as the backlog drains. News and sound are dropped instead of
// waiting, and notices go out regardless.
WebClient::WebClient(std::unique_ptr<QWebSocket> socket, QObject* parent)
    : QObject(parent),
      m_socket(std::move(socket)),
      m_peerAddress(m_socket->peerAddress()),
      m_peer(QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort()))
{
    m_clock.start();
    m_socket->setMaxAllowedIncomingFrameSize(MaxFrameBytes);
    m_socket->setMaxAllowedIncomingMessageSize(MaxFrameBytes);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &WebClient::take);
    connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this, &WebClient::takeBinary);
    connect(m_socket.get(), &QWebSocket::bytesWritten, this, &WebClient::flush);
    // A cut made here keeps its own reason; otherwise the socket's close reason is passed on.
    connect(m_socket.get(), &QWebSocket::disconnected, this, [this] {
        emit gone(this, m_cutReason.isEmpty() ? m_socket->closeReason() : m_cutReason);
    });
}

WebClient::~WebClient()
{
    // Whatever the socket still says goes nowhere: the owner has forgotten this client.
    m_socket->disconnect(this);
    m_socket->abort();
}

bool WebClient::behind() const
{
    return m_socket->bytesToWrite() > MaxBacklogBytes;
}

void WebClient::sendState(const QByteArray& json)
{
    m_pendingState = json;
    flush();
}

void WebClient::sendLatest(const QByteArray& kind, const QByteArray& json)
{
    m_pendingLatest.insert(kind, json);
    flush();
}

void WebClient::flush()
{
    // The state goes first, then the lists in key order. behind() is asked again before each one,
    // since what was just sent adds to the backlog; the rest waits for the next bytesWritten.
    if (!m_pendingState.isEmpty() && !behind()) {
        m_socket->sendTextMessage(QString::fromUtf8(m_pendingState));
        m_pendingState.clear();
    }
    while (!m_pendingLatest.isEmpty() && !behind())
        m_socket->sendTextMessage(QString::fromUtf8(m_pendingLatest.take(m_pendingLatest.firstKey())));
}

void WebClient::sendNews(const QByteArray& json)
{
    if (!behind())
        m_socket->sendTextMessage(QString::fromUtf8(json));
}

void WebClient::sendNotice(const QByteArray& json)
{
    m_socket->sendTextMessage(QString::fromUtf8(json));
}

bool WebClient::sendAudio(const QByteArray& frame, qint64 backlogBytes)
{
    // Exactly backlogBytes waiting still lets the frame through.
    if (m_socket->bytesToWrite() > backlogBytes)
        return false;
    m_socket->sendBinaryMessage(frame);
    return true;
}

void WebClient::sendError(const QString& text)
{
    sendNews(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                                       {QStringLiteral("text"), text}})
                 .toJson(QJsonDocument::Compact));
}

void WebClient::cut(const QString& reason)
{
    m_cutReason = reason;
    m_socket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
}

void WebClient::take(const QString& message)
{
    const qint64 now = m_clock.elapsed();
    if (!m_messages.take(now)) {
        // The count is never reset: the 400th dropped message cuts the browser off, however far
        // apart the drops were.
        if (++m_dropped >= DroppedBeforeCut) {
            cut(QStringLiteral("too many messages"));
            return;
        }
        // m_lastFloodErrorMs starts at -1000, so the first drop is reported even at time 0.
        if (now - m_lastFloodErrorMs >= 1000) {
            m_lastFloodErrorMs = now;
            sendError(QStringLiteral("too many messages: some were dropped"));
        }
        return;
    }
    const QByteArray text = message.toUtf8();
    const RemoteMessage read = readRemoteMessage(text);
    if (!read.command) {
        sendError(read.error);
        return;
    }
    emit commanded(this, *read.command);
}

void WebClient::takeBinary()
{
    // Binary messages use up the same allowance as text, which also limits the errors sent in
    // reply.
    if (m_messages.take(m_clock.elapsed()))
        sendError(QStringLiteral("binary messages are not taken"));
}

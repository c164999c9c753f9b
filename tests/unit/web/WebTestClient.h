// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

// A browser's side of the page's WebSocket, as a test drives it: what it was sent, in order.
class WebTestClient
{
public:
    // origin: what the browser says the page came from; empty sends none.
    // cookies: what the browser sends with the upgrade (its session after a login).
    WebTestClient(quint16 port, const QString& origin, const QString& path = QStringLiteral("/socket"),
                  const QByteArray& cookies = {})
        : m_socket(origin)
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            m_messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& frame) { m_frames.append(frame); });
        QObject::connect(&m_socket, &QWebSocket::disconnected, [this] { m_closed = true; });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
        if (!cookies.isEmpty())
            request.setRawHeader("Cookie", cookies);
        m_socket.open(request);
    }

    // True once the socket is open and the server's first state has come.
    bool waitForState() { return waitFor(QStringLiteral("state")); }
    bool waitForClose() { return QTest::qWaitFor([this] { return m_closed; }, 10000); }
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState && !m_closed; }

    // Waits for a message of this type after those already seen, and takes it.
    bool waitFor(const QString& type, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this, &type] { return take(type).has_value(); }, timeoutMs);
    }
    std::optional<QJsonObject> take(const QString& type)
    {
        for (qsizetype i = m_seen; i < m_messages.size(); ++i) {
            if (m_messages[i].value(QLatin1String("type")).toString() == type) {
                m_seen = i + 1;
                m_last = m_messages[i];
                return m_last;
            }
        }
        return std::nullopt;
    }
    // The message waitFor() last took.
    QJsonObject last() const { return m_last; }
    QList<QJsonObject> messages() const { return m_messages; }
    // The state most recently received, seen or not.
    QJsonObject latestState() const
    {
        for (qsizetype i = m_messages.size() - 1; i >= 0; --i) {
            if (m_messages[i].value(QLatin1String("type")).toString() == QLatin1String("state"))
                return m_messages[i];
        }
        return {};
    }

    // The binary messages received (the radio's sound), in order.
    QList<QByteArray> frames() const { return m_frames; }

    void send(const QByteArray& text) { m_socket.sendTextMessage(QString::fromUtf8(text)); }
    QWebSocketProtocol::CloseCode closeCode() const { return m_socket.closeCode(); }
    QString closeReason() const { return m_socket.closeReason(); }

private:
    QWebSocket m_socket;
    QList<QJsonObject> m_messages;
    QList<QByteArray> m_frames;
    qsizetype m_seen = 0;
    QJsonObject m_last;
    bool m_closed = false;
};

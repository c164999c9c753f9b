// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlServer.h"

#include "server/RigctlSession.h"
#include "server/RigctlSocket.h"

#include <QTcpServer>
#include <QTimer>

#include <functional>

// Hands over each accepted connection as its bare descriptor, for a session of our own (see
// RigctlSocket for why not QTcpSocket).
class RigctlServer::Listener : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;
    std::function<void(qintptr)> accepted;

protected:
    void incomingConnection(qintptr descriptor) override { accepted(descriptor); }
};

namespace {

QString seconds(qint64 milliseconds)
{
    return QStringLiteral("%1 s").arg(milliseconds / 1000);
}

} // namespace

RigctlServer::RigctlServer(RadioBackend* radio, QObject* parent)
    : QObject(parent),
      m_radio(radio),
      m_listener(new Listener(this)),
      m_idleCheck(new QTimer(this))
{
    m_listener->accepted = [this](qintptr descriptor) { accept(descriptor); };
    connect(m_idleCheck, &QTimer::timeout, this, &RigctlServer::dropIdleClients);
    setIdleTimeout(DefaultIdleTimeoutMs);
}

RigctlServer::~RigctlServer() = default;

bool RigctlServer::listen(const QHostAddress& address, quint16 port)
{
    m_listener->close();
    return m_listener->listen(address, port);
}

void RigctlServer::close()
{
    m_listener->close();
    // Sessions are children: closing the server ends the clients too.
    for (RigctlSession* session : sessions())
        delete session;
    m_clients = 0;
}

bool RigctlServer::isListening() const
{
    return m_listener->isListening();
}

quint16 RigctlServer::serverPort() const
{
    return m_listener->serverPort();
}

QHostAddress RigctlServer::serverAddress() const
{
    return m_listener->serverAddress();
}

QString RigctlServer::errorString() const
{
    return m_listener->errorString();
}

void RigctlServer::setIdleTimeout(int milliseconds)
{
    m_idleTimeoutMs = milliseconds;
    // Checked often enough that no client outstays its time by more than a quarter of it.
    m_idleCheck->start(qBound(10, milliseconds / 4, 30000));
}

void RigctlServer::accept(qintptr descriptor)
{
    if (m_clients >= MaxClients && !makeRoom()) {
        const RigctlSocket turnedAway(descriptor);
        emit clientDisconnected(
            turnedAway.peer(),
            QStringLiteral("turned away: all %1 places are taken by clients that spoke in the last %2")
                .arg(MaxClients)
                .arg(seconds(MinIdleToGiveWayMs)));
        return;
    }
    auto* session = new RigctlSession(descriptor, m_radio, this);
    ++m_clients;
    const QString peer = session->peer();
    connect(session, &RigctlSession::finished, this,
            [this, peer](const QString& reason) { emit clientDisconnected(peer, reason); });
    connect(session, &QObject::destroyed, this, [this] { --m_clients; });
    emit clientConnected(peer);
}

// Ends the session idle longest, if it has been idle long enough to give way.
bool RigctlServer::makeRoom()
{
    RigctlSession* longest = nullptr;
    for (RigctlSession* session : sessions()) {
        if (!longest || session->idleMs() > longest->idleMs())
            longest = session;
    }
    if (!longest || longest->idleMs() < MinIdleToGiveWayMs)
        return false;
    longest->drop(QStringLiteral("idle for %1, the longest of %2 clients: its place went to a new client")
                      .arg(seconds(longest->idleMs()))
                      .arg(MaxClients));
    // Its place is free once it is gone, which is at once for a dropped session.
    delete longest;
    return true;
}

void RigctlServer::dropIdleClients()
{
    for (RigctlSession* session : sessions()) {
        if (session->idleMs() >= m_idleTimeoutMs)
            session->drop(QStringLiteral("sent nothing for %1").arg(seconds(session->idleMs())));
    }
}

QList<RigctlSession*> RigctlServer::sessions() const
{
    return findChildren<RigctlSession*>(Qt::FindDirectChildrenOnly);
}

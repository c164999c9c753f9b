// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlServer.h"

#include "server/RigctlSession.h"

#include <QTcpServer>
#include <QTcpSocket>

RigctlServer::RigctlServer(RadioBackend* radio, QObject* parent)
    : QObject(parent),
      m_radio(radio),
      m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &RigctlServer::acceptClients);
}

RigctlServer::~RigctlServer() = default;

bool RigctlServer::listen(const QHostAddress& address, quint16 port)
{
    m_server->close();
    return m_server->listen(address, port);
}

void RigctlServer::close()
{
    m_server->close();
    // Sessions are children: closing the server ends the clients too.
    for (RigctlSession* session : findChildren<RigctlSession*>(Qt::FindDirectChildrenOnly))
        delete session;
    m_clients = 0;
}

bool RigctlServer::isListening() const
{
    return m_server->isListening();
}

quint16 RigctlServer::serverPort() const
{
    return m_server->serverPort();
}

QHostAddress RigctlServer::serverAddress() const
{
    return m_server->serverAddress();
}

QString RigctlServer::errorString() const
{
    return m_server->errorString();
}

void RigctlServer::acceptClients()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_clients >= MaxClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* session = new RigctlSession(socket, m_radio, this);
        ++m_clients;
        const QString peer = session->peer();
        connect(session, &RigctlSession::finished, this,
                [this, peer](const QString& reason) { emit clientDisconnected(peer, reason); });
        connect(session, &QObject::destroyed, this, [this] { --m_clients; });
        emit clientConnected(peer);
    }
}

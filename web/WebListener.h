// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/PeerGate.h"

#include <QElapsedTimer>
#include <QSslServer>
#include <QTcpServer>

// The web server's listening socket, plain or TLS: a connection from a peer that connects too
// often is closed before anything reads from it, and before any TLS handshake is spent on it.
// Each admitted connection's kernel send buffer is kept small (SendBufferBytes).
class ConnectionGate
{
public:
    // What the system may hold for a browser beyond what the program holds (it doubles this for
    // its own bookkeeping): a few seconds of the plainest sound, far more than the page's state.
    static constexpr int SendBufferBytes = 32 * 1024;

    ConnectionGate() { m_clock.start(); }
    // False, with the connection closed, when its peer has connected too often.
    bool admit(qintptr descriptor);
    int refused() const { return m_refused; }

private:
    PeerGate m_gate;
    QElapsedTimer m_clock;
    int m_refused = 0;
};

class WebListener : public QTcpServer
{
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    ConnectionGate m_gate;
};

class WebTlsListener : public QSslServer
{
    Q_OBJECT
public:
    using QSslServer::QSslServer;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    ConnectionGate m_gate;
};

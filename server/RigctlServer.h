// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpServer;
class RadioBackend;

// The rigctld-compatible server: listens, and gives each client a session on the radio. Runs
// in the event loop; nothing here blocks.
class RigctlServer : public QObject
{
    Q_OBJECT
public:
    explicit RigctlServer(RadioBackend* radio, QObject* parent = nullptr);
    ~RigctlServer() override;

    // Port 0 takes any free port (serverPort() tells which). False, with errorString(), when
    // the address cannot be listened on.
    bool listen(const QHostAddress& address, quint16 port);
    void close();
    bool isListening() const;
    quint16 serverPort() const;
    QHostAddress serverAddress() const;
    QString errorString() const;
    int clientCount() const { return m_clients; }

    // The port rigctld listens on unless told otherwise, which clients try first.
    static constexpr quint16 DefaultPort = 4532;

    // More clients than this are turned away at once, so that no one can run the program out
    // of file handles.
    static constexpr int MaxClients = 64;

signals:
    void clientConnected(const QString& peer);
    // reason is empty when the client left in order.
    void clientDisconnected(const QString& peer, const QString& reason);

private:
    void acceptClients();

    RadioBackend* m_radio;
    QTcpServer* m_server;
    int m_clients = 0;
};

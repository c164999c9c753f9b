// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;
class RadioBackend;
class RigctlSession;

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

    // A client that sends nothing for this long is disconnected. rigctld's clients poll every
    // second or so, and one-shot clients leave at once, so minutes never cut off a live one.
    void setIdleTimeout(int milliseconds);
    int idleTimeout() const { return m_idleTimeoutMs; }
    static constexpr int DefaultIdleTimeoutMs = 5 * 60 * 1000;

    // No more clients than this at once, so that no one can run the program out of file
    // handles. With every place taken, a new client gets the place of the one that has been
    // idle longest, if that one has sent nothing for MinIdleToGiveWayMs; otherwise it is turned
    // away, as the server is busy with clients that all poll.
    static constexpr int MaxClients = 64;
    static constexpr int MinIdleToGiveWayMs = 2000;

signals:
    void clientConnected(const QString& peer);
    // reason is empty when the client left in order.
    void clientDisconnected(const QString& peer, const QString& reason);

private:
    class Listener;

    void accept(qintptr descriptor);
    bool makeRoom();
    void dropIdleClients();
    QList<RigctlSession*> sessions() const;

    RadioBackend* m_radio;
    Listener* m_listener;
    QTimer* m_idleCheck;
    int m_idleTimeoutMs = DefaultIdleTimeoutMs;
    int m_clients = 0;
};

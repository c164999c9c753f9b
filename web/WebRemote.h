// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/LoginThrottle.h"
#include "web/RemoteMessage.h"
#include "web/SessionStore.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <optional>

class AudioChannel;
class AudioFanOut;
class BookmarkList;
class ListeningHistory;
class RemoteBookmarks;
class RemoteScan;
class Scanner;
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class QTcpServer;
class QWebSocket;
class ReceiverLink;
class WebClient;

// The browser remote: one page, served from the program's resources, and a WebSocket on which
// every browser gets the radio's state as it changes and sends its tuning. It speaks to the radio
// through the link like every other front-end and runs in the event loop; nothing here blocks.
class WebRemote : public QObject
{
    Q_OBJECT
public:
    explicit WebRemote(ReceiverLink* link, QObject* parent = nullptr);
    ~WebRemote() override;

    // The squelch light and level meter follow this audio while it lives, and browsers that ask
    // hear its sound.
    void setAudio(const AudioChannel* audio);
    // The program's feature cores, which live on elsewhere (WebRemoteFeatures.cpp): the
    // bookmarks browsers list, filter and tune to; the listening log whose latest rows they see
    // arrive; the scanner they start (on the list the program has chosen), stop, skip on and
    // lock out of.
    void setBookmarks(BookmarkList* bookmarks);
    void setListeningHistory(const ListeningHistory* history);
    void setScanner(Scanner* scanner);
    // The browsers hearing the radio.
    const AudioFanOut* sound() const { return m_sound; }

    // The password's salted hash (PasswordHash). Beyond loopback a browser logs in with it, and
    // nothing listens there without one; on loopback nothing is asked.
    void setPasswordHash(const QString& hash);
    bool hasPassword() const { return !m_passwordHash.isEmpty(); }
    // TLS for the next listen(): the page on https, its socket on wss.
    void setTls(const QSslConfiguration& configuration);
    bool usesTls() const { return m_tls.has_value(); }
    // Browsers log in: the page is served beyond this computer.
    bool loginRequired() const;

    // Port 0 takes any free port (serverPort() tells which). False, with errorString(), when the
    // address cannot be listened on.
    bool listen(const QHostAddress& address, quint16 port);
    void close();
    bool isListening() const;
    quint16 serverPort() const;
    QHostAddress serverAddress() const;
    QString errorString() const { return m_error; }
    // Where a browser finds the page: "http://127.0.0.1:8470/" (https with TLS).
    QString url() const;
    int clientCount() const { return int(m_clients.size()); }

    // The port the window offers unless told otherwise.
    static constexpr quint16 DefaultPort = 8470;
    // Browsers at once, and from one address: enough for a family's phones and laptops and a
    // bench of twenty, few enough that no one runs the program out of file handles.
    static constexpr int MaxClients = 64;
    static constexpr int MaxClientsPerPeer = 24;
    // The page's WebSocket.
    static constexpr const char* SocketPath = "/socket";

signals:
    void clientConnected(const QString& peer);
    // reason is empty when the browser left in order.
    void clientDisconnected(const QString& peer, const QString& reason);
    // A browser's sound lowered or stopped because it did not keep up.
    void clientSlowed(const QString& peer, const QString& what);

private:
    void addRoutes();
    QHttpServerResponse login(const QHttpServerRequest& request);
    QHttpServerResponse loginPage(const QString& message, int status) const;
    bool hasSession(const QByteArray& cookies);
    void acceptSockets();
    QString refusalOf(const QWebSocket& socket) const;
    bool hostAllowed(const QByteArray& host) const;
    void refuse(std::unique_ptr<QWebSocket> socket, const QString& reason);
    void dropClient(WebClient* client, const QString& reason);
    void obey(WebClient* client, const RemoteCommand& command);
    void listen(WebClient* client, const RemoteCommand& command);
    void tune(WebClient* client, qint64 hertz);
    void publishState();
    void publishLevel(double db);
    // The feature cores' part (WebRemoteFeatures.cpp).
    void sendFeatures(WebClient* client);
    // True when the command was one of theirs, and has been obeyed.
    bool obeyFeature(WebClient* client, const RemoteCommand& command);
    void tuneToBookmark(WebClient* client, int index, qint64 hertz);
    void publishLog();
    void publishScan();

    ReceiverLink* m_link;
    QPointer<const AudioChannel> m_audio;
    RemoteBookmarks* m_bookmarks;
    QPointer<const ListeningHistory> m_history;
    RemoteScan* m_scan;
    AudioFanOut* m_sound;
    QHttpServer* m_http = nullptr;
    QTcpServer* m_listener = nullptr;
    QString m_passwordHash;
    std::optional<QSslConfiguration> m_tls;
    SessionStore m_sessions;
    LoginThrottle m_logins;
    QElapsedTimer m_clock;
    QList<WebClient*> m_clients;
    QByteArray m_lastState;
    QString m_error;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebRemote.h"

#include "audio/AudioChannel.h"
#include "frequency/BandPlan.h"
#include "frequency/FrequencyInput.h"
#include "link/CivFrame.h"
#include "link/ReceiverLink.h"
#include "web/AudioFanOut.h"
#include "web/PasswordHash.h"
#include "web/RemoteBookmarks.h"
#include "web/RemoteScan.h"
#include "web/RemoteState.h"
#include "web/WebClient.h"
#include "web/WebListener.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

namespace {

// The page and its parts, from the program's resources: nothing is fetched from anywhere else.
QHttpServerResponse resource(const QString& name, const QByteArray& mimeType)
{
    // The names come from the fixed list in addRoutes(), so a request's path never picks the file;
    // a name missing from the resources answers 404.
    QFile file(QStringLiteral(":/web/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    return QHttpServerResponse(mimeType, file.readAll());
}

// Confirmed gives an empty text, which reportTo() never sends. The switch has no default, and the
// return after it covers a value outside the enumerators.
QString outcomeText(ReceiverLink::Outcome outcome)
{
    switch (outcome) {
    case ReceiverLink::Outcome::Confirmed:
        return {};
    case ReceiverLink::Outcome::NotSent:
        return QStringLiteral("the radio is not connected");
    case ReceiverLink::Outcome::Refused:
        return BandPlan::outsideTheBands();
    case ReceiverLink::Outcome::TimedOut:
        return QStringLiteral("the radio did not confirm in time");
    case ReceiverLink::Outcome::Lost:
        return QStringLiteral("the radio's port closed");
    case ReceiverLink::Outcome::Busy:
        return QStringLiteral("the memory channels are being read or written: try again when that is done");
    }
    return {};
}

// A login form's password field; '+' is a space in a form, which QUrlQuery does not undo.
QString formPassword(const QByteArray& body)
{
    QString text = QString::fromUtf8(body);
    // This comes before the decoding, while a typed plus is still "%2B": "a+b%2Bc" becomes
    // "a%20b%2Bc" and then decodes to "a b+c". After decoding, the two could not be told apart.
    text.replace(QLatin1Char('+'), QStringLiteral("%20"));
    return QUrlQuery(text).queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
}

// What the radio made of a browser's request, told to that browser alone when it failed.
ReceiverLink::Done reportTo(WebClient* client)
{
    // The link may answer after the browser has left. The QPointer is null once the client is
    // deleted, and the late outcome is then dropped.
    return [asker = QPointer<WebClient>(client)](ReceiverLink::Outcome outcome) {
        if (asker && outcome != ReceiverLink::Outcome::Confirmed)
            asker->sendError(outcomeText(outcome));
    };
}

// The host a browser named in its request, without the port: "127.0.0.1", "::1", "localhost".
QString hostName(const QByteArray& host)
{
    // A Host header has no scheme, so one is put in front to let QUrl split off the port and the
    // brackets: "[::1]:8470" gives "::1". A header that does not parse gives an empty name, which
    // hostAllowed() refuses on loopback.
    const QUrl url(QStringLiteral("http://") + QString::fromLatin1(host));
    return url.isValid() ? url.host() : QString();
}

} // namespace

WebRemote::WebRemote(ReceiverLink* link, QObject* parent)
    : QObject(parent),
      m_link(link),
      m_bookmarks(new RemoteBookmarks(this)),
      m_scan(new RemoteScan(this)),
      m_sound(new AudioFanOut(this))
{
    // Sessions and login waits are both timed by this one clock, so it must run before the first
    // request comes in.
    m_clock.start();
    connect(m_scan, &RemoteScan::changed, this, &WebRemote::publishScan);
    connect(m_sound, &AudioFanOut::slowed, this,
            [this](WebClient* client, const QString& what) { emit clientSlowed(client->peer(), what); });
    // These signals all lead to publishState(), which builds the whole state afresh and drops it
    // when nothing in it changed, so several signals for one change cost the browsers nothing.
    for (auto changed : {&ReceiverLink::opened, &ReceiverLink::closed})
        connect(m_link, changed, this, &WebRemote::publishState);
    connect(m_link, &ReceiverLink::frequencyChanged, this, &WebRemote::publishState);
    connect(m_link, &ReceiverLink::frequencyReported, this, &WebRemote::publishState);
    connect(m_link, &ReceiverLink::simulatedFrequencyChanged, this, &WebRemote::publishState);
    connect(m_link, &ReceiverLink::modeChanged, this, &WebRemote::publishState);
    connect(m_link, &ReceiverLink::ghzBandChanged, this, &WebRemote::publishState);
    connect(m_link, &ReceiverLink::simulationChanged, this, &WebRemote::publishState);
}

WebRemote::~WebRemote()
{
    // The body runs before QObject deletes the children, so m_bookmarks and m_sound still exist
    // when close() tells them to forget each client.
    close();
}

void WebRemote::setAudio(const AudioChannel* audio)
{
    // Without this the earlier audio, if it still lives, would go on publishing its level and
    // squelch beside the new one. A destroyed one has already turned the QPointer null.
    if (m_audio)
        disconnect(m_audio, nullptr, this, nullptr);
    m_audio = audio;
    m_sound->setCapture(audio ? audio->capture() : nullptr);
    if (audio) {
        connect(audio, &AudioChannel::squelchChanged, this, &WebRemote::publishState);
        connect(audio, &AudioChannel::levelChanged, this, &WebRemote::publishLevel);
    }
    publishState();
}

void WebRemote::setPasswordHash(const QString& hash)
{
    // White space alone counts as no password, because hasPassword() only looks for an empty
    // string.
    m_passwordHash = hash.trimmed();
    // Cookies handed out under the old password stop working here, also when the new hash is
    // empty. Open sockets were checked only when they were accepted, so they are cut separately
    // below.
    m_sessions.clear();
    // A browser let in with the old password logs in again with the new one.
    // A copy: a socket that closes at once leaves the list while it is gone through.
    if (loginRequired()) {
        for (WebClient* client : QList<WebClient*>(m_clients))
            client->cut(QStringLiteral("the password changed: log in again"));
    }
}

void WebRemote::setTls(const QSslConfiguration& configuration)
{
    // Only stored: listen() applies it when it builds the next listener. url() and the cookie's
    // Secure flag read m_tls directly, so follow a change with listen() to keep them in step.
    m_tls = configuration;
}

bool WebRemote::loginRequired() const
{
    return isListening() && !serverAddress().isLoopback();
}

bool WebRemote::listen(const QHostAddress& address, quint16 port)
{
    // The old server goes first, so a call that fails below leaves nothing listening, not the
    // former server.
    close();
    if (!address.isLoopback() && !hasPassword()) {
        m_error = QStringLiteral("a password is needed to serve the page beyond this computer");
        return false;
    }
    QTcpServer* listener = nullptr;
    if (m_tls) {
        auto* tls = new WebTlsListener(this);
        tls->setSslConfiguration(*m_tls);
        listener = tls;
    } else {
        listener = new WebListener(this);
    }
    // The port is taken before m_http exists, so on failure only the listener has to go, and
    // m_http and m_listener stay null as close() left them. The error text is copied before its
    // owner is deleted.
    if (!listener->listen(address, port)) {
        m_error = listener->errorString();
        delete listener;
        return false;
    }
    m_http = new QHttpServer(this);
    addRoutes();
    connect(m_http, &QHttpServer::newWebSocketConnection, this, &WebRemote::acceptSockets);
    // The listener now goes when m_http is deleted, which is why close() only sets m_listener to
    // null and must not delete it.
    listener->setParent(m_http);
    m_http->bind(listener);
    m_listener = listener;
    m_error.clear();
    return true;
}

void WebRemote::close()
{
    // The list is emptied before the first client is deleted, so anything that reaches
    // dropClient() or publishState() meanwhile finds no clients. The browsers closed here are not
    // reported by clientDisconnected.
    for (WebClient* client : std::exchange(m_clients, {})) {
        // Both helpers hear of the client while its pointer is still valid.
        m_bookmarks->forget(client);
        m_sound->forget(client);
        delete client;
    }
    delete std::exchange(m_http, nullptr);
    m_listener = nullptr;
    m_lastState.clear();
}

bool WebRemote::isListening() const
{
    return m_listener && m_listener->isListening();
}

quint16 WebRemote::serverPort() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

QHostAddress WebRemote::serverAddress() const
{
    return m_listener ? m_listener->serverAddress() : QHostAddress();
}

QString WebRemote::url() const
{
    QUrl url;
    url.setScheme(usesTls() ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(serverAddress().toString());
    url.setPort(serverPort());
    url.setPath(QStringLiteral("/"));
    return url.toString();
}

void WebRemote::addRoutes()
{
    // What only a browser that has logged in may have: the page itself and its script.
    const auto page = [this](const QString& name, const QByteArray& mimeType, bool guarded) {
        // The handler runs long after addRoutes() has returned, so it holds copies of its
        // arguments.
        return [this, name, mimeType, guarded](const QHttpServerRequest& request) {
            if (!hostAllowed(request.value("host")))
                return QHttpServerResponse(QHttpServerResponse::StatusCode::MisdirectedRequest);
            // Without a session the page's own address answers with the login form and status 200,
            // so a person sees where to log in; a guarded script answers 403, since a form would
            // be no use in its place.
            if (guarded && loginRequired() && !hasSession(request.value("cookie"))) {
                if (name == QLatin1String("index.html"))
                    return loginPage({}, int(QHttpServerResponse::StatusCode::Ok));
                return QHttpServerResponse(QHttpServerResponse::StatusCode::Forbidden);
            }
            return resource(name, mimeType);
        };
    };
    m_http->route(QStringLiteral("/"), QHttpServerRequest::Method::Get,
                  page(QStringLiteral("index.html"), "text/html; charset=utf-8", true));
    m_http->route(QStringLiteral("/remote.js"), QHttpServerRequest::Method::Get,
                  page(QStringLiteral("remote.js"), "text/javascript; charset=utf-8", true));
    // Each name serves as both the path and the resource: "scan.js" is fetched as "/scan.js" and
    // read from ":/web/scan.js". A further script needs an entry here to be served.
    for (const QString& script : {QStringLiteral("scan.js"), QStringLiteral("bookmarks.js"), QStringLiteral("log.js"),
                                  QStringLiteral("audio.js")})
        m_http->route(u'/' + script, QHttpServerRequest::Method::Get,
                      page(script, "text/javascript; charset=utf-8", true));
    // Not guarded: a browser that has not logged in can fetch the style sheet.
    m_http->route(QStringLiteral("/remote.css"), QHttpServerRequest::Method::Get,
                  page(QStringLiteral("remote.css"), "text/css; charset=utf-8", false));
    m_http->route(QStringLiteral("/login"), QHttpServerRequest::Method::Post,
                  [this](const QHttpServerRequest& request) { return login(request); });
    // The WebSocket's upgrade goes on to the socket server only when a route takes the request
    // and writes nothing; the socket is checked once it is one (acceptSockets). A plain request for
    // it is told to upgrade.
    m_http->route(QLatin1String(SocketPath), [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
            responder.write(QHttpServerResponder::StatusCode::UpgradeRequired);
    });
    m_http->afterRequest([](QHttpServerResponse&& response) {
        // The page runs nothing but its own scripts and talks to nothing but this server.
        response.setHeader("Content-Security-Policy",
                           "default-src 'self'; connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
        response.setHeader("X-Content-Type-Options", "nosniff");
        response.setHeader("Referrer-Policy", "no-referrer");
        // "/" gives either the login form or the page, depending on the session. A stored copy
        // could show the form after a login, or the page after its session has ended.
        response.setHeader("Cache-Control", "no-store");
        return std::move(response);
    });
}

// The status is an int because the header only forward-declares QHttpServerResponse and so cannot
// name its nested StatusCode.
QHttpServerResponse WebRemote::loginPage(const QString& message, int status) const
{
    QFile file(QStringLiteral(":/web/login.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QHttpServerResponse(QHttpServerResponse::StatusCode::InternalServerError);
    QByteArray page = file.readAll();
    // The message is escaped before it goes into the HTML. An empty one just removes the
    // placeholder, as on a first visit.
    page.replace("{{message}}", message.toHtmlEscaped().toUtf8());
    return QHttpServerResponse("text/html; charset=utf-8", page, QHttpServerResponse::StatusCode(status));
}

bool WebRemote::hasSession(const QByteArray& cookies)
{
    // The time must come from the clock that login() used when it opened the session, or the two
    // could not be compared.
    return m_sessions.take(SessionStore::tokenInCookies(cookies), m_clock.elapsed());
}

QHttpServerResponse WebRemote::login(const QHttpServerRequest& request)
{
    using Status = QHttpServerResponse::StatusCode;
    if (!hostAllowed(request.value("host")))
        return QHttpServerResponse(Status::MisdirectedRequest);
    const QHostAddress peer = request.remoteAddress();
    const qint64 now = m_clock.elapsed();
    // Asked before the password is looked at: during the wait even the right one is turned away,
    // and no hash is computed. The seconds are rounded up, so 1 ms reads as 1 s and 1500 ms as 2
    // s, never 0 s.
    if (const qint64 waitMs = m_logins.waitMs(peer, now); waitMs > 0)
        return loginPage(QStringLiteral("Too many wrong passwords: try again in %1 s.").arg((waitMs + 999) / 1000),
                         int(Status::TooManyRequests));
    // Where no login is required, the first test fails the attempt without computing a hash. It
    // still counts against the peer, like a wrong password.
    if (!loginRequired() || !PasswordHash::verify(formPassword(request.body()), m_passwordHash)) {
        m_logins.failed(peer, now);
        return loginPage(QStringLiteral("Wrong password."), int(Status::Unauthorized));
    }
    m_logins.succeeded(peer);
    // 303 makes the browser fetch "/" with GET after its POST, so reloading the page does not send
    // the password again.
    QHttpServerResponse response(QByteArray("text/plain"), QByteArray(), Status::SeeOther);
    response.setHeader("Location", "/");
    // Out of scripts' reach, and never sent along with a request that another site starts.
    QByteArray cookie = QByteArray(SessionStore::CookieName) + '=' + m_sessions.open(now)
                        + "; Path=/; HttpOnly; SameSite=Strict";
    // Only with TLS: a browser may discard a Secure cookie that arrives over plain http, and the
    // login would then not last.
    if (usesTls())
        cookie += "; Secure";
    response.setHeader("Set-Cookie", cookie);
    return response;
}

// A page from another site must not reach the radio through a listener's browser: the socket's
// origin is the page's own address, and on loopback the browser asked for this computer by a
// name that no other site can take (an attacker's name pointed at 127.0.0.1 is refused).
bool WebRemote::hostAllowed(const QByteArray& host) const
{
    // Beyond loopback the server cannot know each name it is reached by, so any host passes here
    // and the session check decides.
    if (!serverAddress().isLoopback())
        return true;
    const QString name = hostName(host);
    // A name that is not an address gives a null QHostAddress, which is not loopback, so apart
    // from "localhost" only literal loopback addresses pass.
    return name == QLatin1String("localhost") || QHostAddress(name).isLoopback();
}

// An empty result admits the socket; otherwise the first check that fails gives the reason. The
// new socket is not yet in m_clients when the limits are tested.
QString WebRemote::refusalOf(const QWebSocket& socket) const
{
    const QUrl requested = socket.requestUrl();
    if (requested.path() != QLatin1String(SocketPath))
        return QStringLiteral("no such socket");
    if (!hostAllowed(socket.request().rawHeader("Host")))
        return QStringLiteral("wrong host");
    const QUrl origin(socket.origin());
    const int defaultPort = origin.scheme() == QLatin1String("https") ? 443 : 80;
    if (origin.host().isEmpty() || origin.host().compare(requested.host(), Qt::CaseInsensitive) != 0
        || origin.port(defaultPort) != requested.port(defaultPort))
        return QStringLiteral("origin refused");
    if (loginRequired() && !const_cast<WebRemote*>(this)->hasSession(socket.request().rawHeader("Cookie")))
        return QStringLiteral("login needed");
    // With 64 browsers connected the 65th is refused; the limit per address below likewise lets in
    // 24 and refuses the next.
    if (m_clients.size() >= MaxClients)
        return QStringLiteral("too many browsers");
    const QHostAddress peer = socket.peerAddress();
    const auto fromPeer = std::count_if(m_clients.cbegin(), m_clients.cend(),
                                        [&peer](const WebClient* client) { return client->peerAddress() == peer; });
    if (fromPeer >= MaxClientsPerPeer)
        return QStringLiteral("too many browsers from one address");
    return {};
}

void WebRemote::refuse(std::unique_ptr<QWebSocket> socket, const QString& reason)
{
    // Closing takes a handshake that outlasts this function, so the socket must not die with the
    // unique_ptr. It deletes itself once disconnected, and its parent takes it along if that never
    // happens.
    QWebSocket* closing = socket.release();
    closing->setParent(this);
    // Connected before close(), so a disconnection during that call is not missed. deleteLater()
    // waits for the event loop, which keeps the object valid for the lines below.
    connect(closing, &QWebSocket::disconnected, closing, &QObject::deleteLater);
    closing->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
    emit clientDisconnected(QStringLiteral("%1:%2").arg(closing->peerAddress().toString()).arg(closing->peerPort()),
                            reason);
}

void WebRemote::acceptSockets()
{
    // One signal may stand for several waiting sockets, so the queue is emptied. m_http is tested
    // each time round because a slot on refuse()'s signal may call close().
    while (m_http && m_http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_http->nextPendingWebSocketConnection();
        if (const QString refusal = refusalOf(*socket); !refusal.isEmpty()) {
            refuse(std::move(socket), refusal);
            continue;
        }
        auto* client = new WebClient(std::move(socket), this);
        m_clients.append(client);
        connect(client, &WebClient::commanded, this, &WebRemote::obey);
        connect(client, &WebClient::gone, this, &WebRemote::dropClient);
        emit clientConnected(client->peer());
        m_lastState = RemoteState::state(*m_link, m_audio);
        // Sent directly, not through publishState(), which skips an unchanged state and would
        // leave the newcomer without one until something changed.
        client->sendState(m_lastState);
        sendFeatures(client);
    }
}

void WebRemote::dropClient(WebClient* client, const QString& reason)
{
    // A client already taken off the list is ignored, so a second report of its leaving neither
    // signals nor deletes it again.
    if (!m_clients.removeOne(client))
        return;
    m_bookmarks->forget(client);
    m_sound->forget(client);
    emit clientDisconnected(client->peer(), reason);
    // This runs inside the client's own signal, so the object has to outlive the call.
    client->deleteLater();
}

void WebRemote::obey(WebClient* client, const RemoteCommand& command)
{
    // The order matters: bookmark lists, the scan and the sound are dealt with before the test for
    // a radio, so they do not fail here for want of one.
    if (obeyFeature(client, command))
        return;
    if (command.kind == RemoteCommand::Kind::Audio) {
        listen(client, command);
        return;
    }
    if (!m_link->ready()) {
        client->sendError(QStringLiteral("no radio: connect it in Vexar first"));
        return;
    }
    switch (command.kind) {
    case RemoteCommand::Kind::Tune:
        tune(client, command.hertz);
        return;
    case RemoteCommand::Kind::Typed: {
        const FrequencyInput input = parseFrequencyInput(command.text);
        if (!input.ok()) {
            client->sendError(input.error);
            return;
        }
        // Typed text, once parsed, takes the same path as a Tune command and so meets the same
        // band check.
        tune(client, input.hertz);
        return;
    }
    case RemoteCommand::Kind::Step:
        m_link->tuneBy(command.hertz, reportTo(client));
        return;
    case RemoteCommand::Kind::Mode:
        // A mode the receiver lacks is answered at once and never reaches the link.
        if (!CivFrame::modeSetting(command.mode)) {
            client->sendError(QStringLiteral("the receiver has no such mode"));
            return;
        }
        m_link->setMode(command.mode, reportTo(client));
        return;
    // Already handled above, by obeyFeature() or the Audio test. They are named so that the switch
    // needs no default.
    case RemoteCommand::Kind::Audio:
    case RemoteCommand::Kind::Bookmarks:
    case RemoteCommand::Kind::Bookmark:
    case RemoteCommand::Kind::Scan:
        return;
    }
}

// The sound needs no radio on the line: a listener may hear the audio input before the radio answers.
void WebRemote::listen(WebClient* client, const RemoteCommand& command)
{
    // Stopping comes before the capture test, so a browser can still end its sound after the audio
    // has been taken away.
    if (!command.on) {
        m_sound->stop(client, true);
        return;
    }
    if (!m_sound->hasCapture()) {
        client->sendError(QStringLiteral("no audio from this radio"));
        return;
    }
    m_sound->listen(client, command.pcm ? AudioFrame::Format::Pcm16k : AudioFrame::Format::Opus);
}

void WebRemote::tune(WebClient* client, qint64 hertz)
{
    // The band switch is on the radio's front panel: a frequency on its far side is refused with
    // the window's words, and a simulated radio takes any frequency in the bands.
    if (!m_link->simulating()) {
        if (const std::optional<QString> refused = BandPlan::refusal(hertz, m_link->ghzBand())) {
            client->sendError(*refused);
            return;
        }
    }
    // Getting this far confirms nothing yet: the radio's answer comes later, through reportTo().
    // Bookmarks are tuned this way too, by way of obey().
    m_link->tuneTo(hertz, reportTo(client));
}

void WebRemote::publishState()
{
    // With nobody connected the state is not built and m_lastState goes stale; acceptSockets()
    // renews it for the next browser.
    if (m_clients.isEmpty())
        return;
    const QByteArray state = RemoteState::state(*m_link, m_audio);
    if (state == m_lastState)
        return;
    m_lastState = state;
    for (WebClient* client : std::as_const(m_clients))
        client->sendState(state);
}

void WebRemote::publishLevel(double db)
{
    // Unlike the state, the level is neither stored nor compared with the last one: each change is
    // sent, and a new browser gets its first with the next change.
    const QByteArray level = RemoteState::level(db);
    for (WebClient* client : std::as_const(m_clients))
        client->sendNews(level);
}

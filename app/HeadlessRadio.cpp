// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HeadlessRadio.h"

#include "app/WebAccessOptions.h"

#include "link/ReceiverLink.h"
#include "server/LinkRadio.h"
#include "server/RigctlServer.h"
#include "web/WebRemote.h"

#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <exception>

// Runs the radio without a window: it opens the serial port, serves rigctld clients and, if asked,
// a web page over one shared ReceiverLink, and writes events to standard error. start() opens the
// port and then the listeners, closing again what it opened if a later step fails. It then begins
// a search, whose outcome reaches searchEnded(): that either emits found() or arms a one-shot
// timer that searches again. A lost port is passed on through failed(), and stop() closes
// everything.
void logLine(const QString& text)
{
    // The text is an argument and not the format, so a percent sign in a device name or message
    // prints as it is.
    std::fprintf(stderr, "vexar: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

namespace {

// One line for each peer of a network front-end (rigctld clients, browsers) coming and going.
template<typename Server>
void logPeers(Server* server, const QString& kind, QObject* context)
{
    // Works for a server class that has clientConnected and clientDisconnected signals with these
    // arguments. The connections end with the context object.
    QObject::connect(server, &Server::clientConnected, context,
                     [kind](const QString& peer) { logLine(QStringLiteral("%1 %2 connected").arg(kind, peer)); });
    QObject::connect(server, &Server::clientDisconnected, context,
                     [kind](const QString& peer, const QString& reason) {
                         // A reason is given when the peer was cut off, and is logged as an error;
                         // an empty one is an ordinary departure.
                         if (reason.isEmpty())
                             logLine(QStringLiteral("%1 %2 disconnected").arg(kind, peer));
                         else
                             logLine(QStringLiteral("error: %1 %2 cut off: %3").arg(kind, peer, reason));
                     });
}

} // namespace

// Only builds and connects; nothing is opened before start(). The link, the radio and the rigctld
// server each need the one before, so their order in the class matters. All are children of this
// object, which deletes them.
HeadlessRadio::HeadlessRadio(const LineSettings& line, bool ghzBand, const ListenAddress& listen,
                             const std::optional<ListenAddress>& web, QObject* parent)
    : QObject(parent),
      m_line(line),
      m_listen(listen),
      m_link(new ReceiverLink(this)),
      m_radio(new LinkRadio(m_link, this)),
      m_server(new RigctlServer(m_radio, this)),
      m_webListen(web),
      m_searchPause(new QTimer(this))
{
    m_link->setGhzBand(ghzBand);
    // Single shot, because searchEnded() starts it again after each miss. The pause thus runs from
    // the end of one search to the start of the next, and the two never overlap.
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(SearchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, &HeadlessRadio::search);

    connect(m_link, &ReceiverLink::lost, this, [this](const QString& summary, const QString& detail) {
        logLine(QStringLiteral("error: %1 %2").arg(summary, detail));
        emit failed();
    });
    connect(m_link, &ReceiverLink::answeringChanged, this, [](bool answering) {
        logLine(answering ? QStringLiteral("the radio answers again")
                          : QStringLiteral("error: the radio does not answer: check its power and the line"));
    });
    // Without a web address m_web stays null, and the functions that use the page test for that.
    if (m_webListen) {
        m_web = new WebRemote(m_link, this);
        logPeers(m_web, QStringLiteral("browser"), this);
        connect(m_web, &WebRemote::clientSlowed, this, [](const QString& peer, const QString& what) {
            logLine(QStringLiteral("browser %1 falls behind on the sound: %2").arg(peer, what));
        });
    }
    logPeers(m_server, QStringLiteral("client"), this);
}

HeadlessRadio::~HeadlessRadio() = default;

void HeadlessRadio::setAudio(const AudioChannel* audio)
{
    m_radio->setAudio(audio);
    if (m_web)
        m_web->setAudio(audio);
}

void HeadlessRadio::setWebFeatures(BookmarkList* bookmarks, const ListeningHistory* history, Scanner* scanner)
{
    if (!m_web)
        return;
    m_web->setBookmarks(bookmarks);
    m_web->setListeningHistory(history);
    m_web->setScanner(scanner);
}

void HeadlessRadio::setScanner(Scanner* scanner)
{
    m_radio->setScanner(scanner);
}

// Belongs before start(): startWeb() asks for the password and TLS state when it writes its lines,
// and the page can be reached as soon as it listens. Does nothing when no page is served.
void HeadlessRadio::setWebAccess(const QString& passwordHash, const std::optional<QSslConfiguration>& tls)
{
    if (!m_web)
        return;
    m_web->setPasswordHash(passwordHash);
    if (tls)
        m_web->setTls(*tls);
}

// True means that the port is open and the listeners are up, not that the radio has answered;
// found() tells that later.
bool HeadlessRadio::start()
{
    try {
        // The link reports a failed open by throwing, while the servers below return false and
        // keep an error text.
        m_link->open(m_line);
    } catch (const std::exception& error) {
        logLine(
            QStringLiteral("error: cannot open COM%1: %2").arg(m_line.portNumber).arg(QString::fromUtf8(error.what())));
        return false;
    }
    if (!m_server->listen(m_listen.address, m_listen.port)) {
        logLine(QStringLiteral("error: cannot listen on %1 port %2: %3")
                    .arg(m_listen.address.toString())
                    .arg(m_listen.port)
                    .arg(m_server->errorString()));
        // The port is already open here, so it is released before giving up.
        m_link->close();
        return false;
    }
    // The protocol has no password: whoever reaches the port can tune the radio.
    logLine(QStringLiteral("serving rigctld clients on %1:%2%3")
                .arg(m_server->serverAddress().toString())
                .arg(m_server->serverPort())
                .arg(m_listen.address.isLoopback() ? QString() : QStringLiteral(" (open to the network)")));
    // Both the rigctld server and the port are open by now, so a failure closes them in reverse
    // order.
    if (!startWeb()) {
        m_server->close();
        m_link->close();
        return false;
    }
    search();
    return true;
}

bool HeadlessRadio::startWeb()
{
    // No page was asked for, which is not a failure, so start() goes on.
    if (!m_web)
        return true;
    if (!m_web->listen(m_webListen->address, m_webListen->port)) {
        logLine(QStringLiteral("error: cannot serve the web page on %1 port %2: %3")
                    .arg(m_webListen->address.toString())
                    .arg(m_webListen->port)
                    .arg(m_web->errorString()));
        return false;
    }
    logLine(QStringLiteral("serving the web page on %1%2")
                .arg(m_web->url(), m_web->loginRequired() ? QStringLiteral(" (password required)") : QString()));
    // Reached only when a password is set but the page runs without TLS.
    if (m_web->loginRequired() && !m_web->usesTls())
        logLine(QStringLiteral("warning: %1").arg(clearTextWarning()));
    return true;
}

void HeadlessRadio::stop()
{
    // Stopped first, or a pending timeout could start a search on the closed port. The servers go
    // before the link that they work on.
    m_searchPause->stop();
    if (m_web)
        m_web->close();
    m_server->close();
    m_link->close();
    logLine(QStringLiteral("stopped; %1 released").arg(m_link->portName()));
}

void HeadlessRadio::search()
{
    // Only the first round is announced; after a miss the repeats are silent.
    if (!m_quietSearch)
        logLine(QStringLiteral("looking for the radio on %1 at %2 baud, address %3")
                    .arg(m_link->portName())
                    .arg(m_line.baud)
                    .arg(m_line.radioAddress));
    // The link can outlive the derived part of this object, as children are deleted late in the
    // QObject destructor. The pointer is null by then, so a late outcome is dropped instead of
    // reaching a destroyed object.
    QPointer<HeadlessRadio> self(this);
    m_link->search([self](ReceiverLink::Outcome outcome) {
        if (self)
            self->searchEnded(outcome);
    });
}

// A timeout is the only outcome that leads to another search: the timer calls search() again after
// SearchPauseMs, that is 2000 ms.
void HeadlessRadio::searchEnded(ReceiverLink::Outcome outcome)
{
    switch (outcome) {
    case ReceiverLink::Outcome::Confirmed:
        logLine(QStringLiteral("found the radio on %1 at %2 Hz").arg(m_link->portName()).arg(m_link->fullFrequency()));
        emit found();
        return;
    case ReceiverLink::Outcome::TimedOut:
        if (!m_quietSearch)
            logLine(
                QStringLiteral("error: no reply from the radio: check its power and the port settings; trying again"));
        // One line for a radio that stays silent, not one every two seconds.
        m_quietSearch = true;
        m_searchPause->start();
        return;
    case ReceiverLink::Outcome::NotSent:
    case ReceiverLink::Outcome::Refused:
    case ReceiverLink::Outcome::Lost:
    case ReceiverLink::Outcome::Busy:
        // The port is gone: its loss has been told and ends the run.
        return;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The browser remote: the menu commands, its remembered state, address, port and password (its
// hash), and the page's server on the window's link, audio, bookmarks, listening log and scanner.

#include "receiver/TfrmReceiver.h"

#include "platform/application/Messages.h"
#include "platform/registry/HiveFile.h"
#include "scan/Scanner.h"
#include "scan/window/TfrmScan.h"
#include "settings/SettingsKeys.h"
#include "settings/SharingSettings.h"
#include "web/PasswordHash.h"
#include "web/WebRemote.h"
#include "web/window/TfrmWebPassword.h"

#include <QHostAddress>

#include <utility>

// Starts, replaces and stops the one page server held in m_webRemote, which is set only once
// listening has succeeded, and keeps the menu's tick and tooltip in step with it. The remembered
// state at start and the menu command both go through ServeWebPage, which writes no settings
// itself; the menu handlers store the outcome. The password hash and TLS must be in their members
// before ServeWebPage runs, since it reads them to decide whether it may serve and hands them to
// the new server.
bool TfrmReceiver::ServeWebPage(const QHostAddress& address, quint16 port)
{
    // The earlier server goes first, freeing its port for the new one; a refusal or failure below
    // therefore leaves no page served.
    StopWebPage();
    if (!address.isLoopback() && m_webPasswordHash.isEmpty()) {
        Messages::ShowMessage(
            QStringLiteral("The web page is served beyond this computer only with a password"),
            QStringLiteral("Vexar was asked to serve it on %1 port %2. Set a password with Network, Web Page "
                           "Password, then choose Share in Browser again.")
                .arg(address.toString())
                .arg(port));
        mnuWebRemote->setChecked(false);
        return false;
    }
    auto* server = new WebRemote(link, this);
    server->setObjectName(QStringLiteral("webRemote"));
    server->setAudio(m_audio.get());
    server->setBookmarks(m_bookmarks);
    server->setListeningHistory(m_listening);
    // The page's Start scans the list the scan panel has chosen, as a rigctld client's does.
    server->setScanner(m_scanner);
    server->setPasswordHash(m_webPasswordHash);
    if (m_webTls)
        server->setTls(*m_webTls);
    // The member stays null until this succeeds, so WebServer() does not return a server that
    // failed to listen.
    if (!server->listen(address, port)) {
        Messages::ShowMessage(
            QStringLiteral("Cannot serve the web page on %1 port %2").arg(address.toString()).arg(port),
            server->errorString());
        // Deleted only after errorString is read; left to its parent, it would linger until the
        // window goes.
        delete server;
        mnuWebRemote->setChecked(false);
        return false;
    }
    m_webRemote = server;
    mnuWebRemote->setChecked(true);
    mnuWebRemote->setToolTip(server->url());
    if (server->loginRequired() && !server->usesTls())
        Messages::ShowMessage(QStringLiteral("The web page's password travels in the clear"),
                              QStringLiteral("The page is served beyond this computer at %1 without TLS: start "
                                             "Vexar with --web-cert and --web-key to protect the password.")
                                  .arg(server->url()));
    return true;
}

void TfrmReceiver::SetWebAccess(const QString& passwordHash, const std::optional<QSslConfiguration>& tls)
{
    // An empty tls clears an earlier one. A server already running is not touched here.
    m_webPasswordHash = passwordHash;
    m_webTls = tls;
}

WebRemote* TfrmReceiver::WebServer() const
{
    return m_webRemote;
}

void TfrmReceiver::StopWebPage()
{
    // The member is null before the destructor runs, and deleting null does nothing, so this may
    // be called with no page served.
    delete std::exchange(m_webRemote, nullptr);
    mnuWebRemote->setChecked(false);
    mnuWebRemote->setToolTip({});
}

void TfrmReceiver::LoadWebSharing()
{
    const SharingSettings settings = readSharing(SettingsKeys::webSharing(), WebRemote::DefaultPort);
    // A stored text that is no hash is no password (and never taken for one).
    if (PasswordHash::isHash(settings.passwordHash))
        m_webPasswordHash = settings.passwordHash;
    // The result is not stored: after a failed start the setting stays on, and the next start
    // tries again.
    if (settings.enabled)
        ServeWebPage(QHostAddress(settings.address), settings.port);
}

void TfrmReceiver::mnuWebRemoteClick()
{
    // Read afresh so that the stored address, port and hash survive the write below; a hash given
    // through SetWebAccess is not stored by it.
    SharingSettings settings = readSharing(SettingsKeys::webSharing(), WebRemote::DefaultPort);
    settings.enabled = mnuWebRemote->isChecked();
    // What is stored is the outcome, not the wish: a refused or failed start is remembered as off.
    if (settings.enabled)
        settings.enabled = ServeWebPage(QHostAddress(settings.address), settings.port);
    else
        StopWebPage();
    writeSharing(SettingsKeys::webSharing(), settings);
    if (settings.enabled)
        Messages::ShowMessage(QStringLiteral("The remote-control page is served at %1").arg(m_webRemote->url()),
                              QStringLiteral("Open it in a browser on this computer. Vexar serves it again at each "
                                             "start until Network, Share in Browser is chosen once more; the address "
                                             "and port are set in the Web key of %1.")
                                  .arg(HiveFile(RootKey::CurrentUser).path()));
}

void TfrmReceiver::mnuWebPasswordClick()
{
    TfrmWebPassword dialog(!m_webPasswordHash.isEmpty(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SharingSettings settings = readSharing(SettingsKeys::webSharing(), WebRemote::DefaultPort);
    settings.passwordHash = dialog.passwordHash();
    m_webPasswordHash = settings.passwordHash;
    bool stopped = false;
    // Asked before StopWebPage deletes the server, and kept for the message at the end, when
    // m_webRemote is null.
    if (m_webRemote) {
        // Beyond this computer the page is not served without a password: cleared, it stops.
        stopped = m_webRemote->loginRequired() && m_webPasswordHash.isEmpty();
        if (stopped) {
            StopWebPage();
            // Otherwise the next start would try to serve the page again with the password gone.
            settings.enabled = false;
        } else {
            // Every browser logs in again, with the new password.
            m_webRemote->setPasswordHash(m_webPasswordHash);
        }
    }
    // Written whether or not a page is served, so the new or cleared password holds at the next
    // start.
    writeSharing(SettingsKeys::webSharing(), settings);
    sbReceiverPanel3->setText(dialog.cleared() ? QStringLiteral("Web page password cleared")
                                               : QStringLiteral("Web page password set"));
    if (stopped)
        Messages::ShowMessage(QStringLiteral("The web page is no longer served"),
                              QStringLiteral("It was served beyond this computer, where it needs a password. Set "
                                             "one with Network, Web Page Password to share it there again."));
}

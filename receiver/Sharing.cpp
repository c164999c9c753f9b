// SPDX-License-Identifier: GPL-3.0-or-later
// Sharing the radio with rigctld clients: the menu command, its remembered state, address and
// port, and the server on the window's radio.

#include "receiver/TfrmReceiver.h"

#include "settings/SharingSettings.h"

#include "platform/application/Messages.h"
#include "platform/registry/HiveFile.h"
#include "server/LinkRadio.h"
#include "server/RigctlServer.h"
#include "settings/SettingsKeys.h"

#include <QHostAddress>

#include <utility>

namespace {

QString openingText(const QHostAddress& address, quint16 port)
{
    return QStringLiteral("%1 port %2").arg(address.toString()).arg(port);
}

// The panel beside the messages says, for as long as it lasts, that the radio is open to the
// network; the messages' panel gives it room.
void showOpenToNetwork(QLabel* indicator, QLabel* messages, const QString& where)
{
    const bool open = !where.isEmpty();
    indicator->setVisible(open);
    indicator->setToolTip(open ? QStringLiteral("Radio shared on the network, %1: whoever can reach it can tune the radio")
                                     .arg(where)
                               : QString());
    const int end = open ? indicator->x() - 2 : indicator->geometry().right() + 1;
    messages->resize(end - messages->x(), messages->height());
}

} // namespace

bool TfrmReceiver::ShareRadio(const QHostAddress& address, quint16 port)
{
    StopSharing();
    if (!m_sharedRadio) {
        m_sharedRadio = new LinkRadio(link, this);
        m_sharedRadio->setAudio(m_audio.get());
        m_sharedRadio->setScanner(m_scanner);
    }
    auto* server = new RigctlServer(m_sharedRadio, this);
    server->setObjectName(QStringLiteral("rigctlServer"));
    if (!server->listen(address, port)) {
        Messages::ShowMessage(QStringLiteral("Cannot share the radio on %1 port %2").arg(address.toString()).arg(port),
                              server->errorString());
        delete server;
        mnuShareRadio->setChecked(false);
        return false;
    }
    m_sharing = server;
    mnuShareRadio->setChecked(true);
    // The protocol has no password: whoever can reach the port can tune the radio.
    if (!address.isLoopback()) {
        sbReceiverPanel3->setText(
            QStringLiteral("Radio shared on the network: %1:%2").arg(address.toString()).arg(server->serverPort()));
        showOpenToNetwork(sbReceiverSharing, sbReceiverPanel3, openingText(address, server->serverPort()));
    }
    return true;
}

RigctlServer* TfrmReceiver::SharingServer() const
{
    return m_sharing;
}

void TfrmReceiver::StopSharing()
{
    delete std::exchange(m_sharing, nullptr);
    mnuShareRadio->setChecked(false);
    showOpenToNetwork(sbReceiverSharing, sbReceiverPanel3, {});
}

void TfrmReceiver::LoadSharing()
{
    const SharingSettings settings = readSharing(SettingsKeys::sharing(), RigctlServer::DefaultPort);
    if (settings.enabled)
        ShareRadio(QHostAddress(settings.address), settings.port);
}

void TfrmReceiver::mnuShareRadioClick()
{
    SharingSettings settings = readSharing(SettingsKeys::sharing(), RigctlServer::DefaultPort);
    settings.enabled = mnuShareRadio->isChecked();
    if (settings.enabled)
        settings.enabled = ShareRadio(QHostAddress(settings.address), settings.port);
    else
        StopSharing();
    // Told once for each address beyond this computer, the first time the command shares on it.
    const QHostAddress address(settings.address);
    const bool tell = settings.enabled && !address.isLoopback() && settings.toldAbout != settings.address;
    if (tell)
        settings.toldAbout = settings.address;
    writeSharing(SettingsKeys::sharing(), settings);
    if (tell)
        Messages::ShowMessage(
            QStringLiteral("The radio is now open to the network on %1.")
                .arg(openingText(address, m_sharing->serverPort())),
            QStringLiteral("Any computer that can reach this port can tune the radio: rigctld clients give no "
                           "password. Vexar shares it again at each start until Network, Share Radio is chosen "
                           "once more; the address is set in the Sharing key of %1.")
                .arg(HiveFile(RootKey::CurrentUser).path()));
}

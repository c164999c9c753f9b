// SPDX-License-Identifier: GPL-3.0-or-later
// The port group's lists keep to their items: typed text is checked when it is confirmed (Enter
// or leaving the list), a value the radio's line cannot use is put back and the status bar says
// what may be chosen. An empty port list is explained rather than reported as a bad port number.

#include "receiver/TfrmReceiver.h"

#include "platform/application/Messages.h"
#include "platform/registry/HiveFile.h"
#include "platform/widgets/ListedText.h"

namespace {

void keepListed(QComboBox* list, const QString& name, QLabel* statusPanel)
{
    if (!settleListText(list))
        statusPanel->setText(name + QStringLiteral(": ") + offeredItems(list));
}

} // namespace

void TfrmReceiver::comboPortExit()
{
    if (comboPort->count() == 0) {
        comboPort->setEditText(QString());
        sbReceiverPanel3->setText(QStringLiteral("Port: no serial port is listed"));
        return;
    }
    const int before = comboPort->currentIndex();
    keepListed(comboPort, QStringLiteral("Port"), sbReceiverPanel3);
    // A port named by typing is chosen as one picked from the list is.
    if (comboPort->currentIndex() != before)
        comboPortChange();
}

void TfrmReceiver::comboRateExit()
{
    keepListed(comboRate, QStringLiteral("Rate"), sbReceiverPanel3);
}

void TfrmReceiver::comboRadioAddrExit()
{
    keepListed(comboRadioAddr, QStringLiteral("Addr"), sbReceiverPanel3);
}

void TfrmReceiver::ShowNoPortFound()
{
    Messages::ShowMessage(
        QStringLiteral("No serial port found"),
        QStringLiteral("Vexar lists the machine's serial devices when it starts. Plug in the radio's "
                       "interface and start Vexar again, or enter the device by hand in the port map, "
                       "%1 (see \"Adding a port by hand\" in the README).")
            .arg(HiveFile(RootKey::LocalMachine).path()));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The port list, the settings loaded at start and saved at close, and the port choice.

#include "receiver/TfrmReceiver.h"

#include "link/ReceiverLink.h"
#include "platform/application/Errors.h"
#include "platform/registry/HiveNotices.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "platform/registry/SerialDeviceDescription.h"
#include "platform/registry/SerialPortMap.h"
#include "settings/ReceiverSettings.h"
#include "settings/SettingsKeys.h"

#include <QScopeGuard>

void TfrmReceiver::FormCreate()
{
    LoadPortList();
    LoadSettings();
    RestoreWindowPlace();

    sbReceiverPanel3->setText(QStringLiteral(" Turn on Hints through HELP menu... "));
    // A line skipped in a hand-edited settings or port-map file is told once: here, and in the start
    // message of damaged files.
    m_settingsNotice = HiveNotices::takeNotice();
    if (!m_settingsNotice.isEmpty())
        sbReceiverPanel3->setText(u' ' + m_settingsNotice + u' ');
    // The port always runs without parity, whatever was stored.
    rgParity->setItemIndex(0);
    link->setSimulatedFrequency(ReceiverSettings::FirstRunFrequency);
    sbReceiverPanel1->setText(QStringLiteral("Off"));
    ledOpFreq->setText(QStringLiteral("Off"));
}

void TfrmReceiver::LoadPortList()
{
    // Without a map at all, the designed items stay.
    const std::optional<QList<SerialPortMap::ListedPort>> listed = SerialPortMap::listedPorts();
    if (!listed)
        return;
    comboPort->clear();
    for (const SerialPortMap::ListedPort& port : *listed) {
        // The item says COMn; its tooltip says which device that is.
        comboPort->addItem(port.portName);
        comboPort->setItemData(comboPort->count() - 1, serialDeviceLabel(port.devicePath), Qt::ToolTipRole);
    }
    comboPort->setCurrentIndex(-1);
}

void TfrmReceiver::LoadSettings()
{
    ORVANetReg = std::make_unique<Registry>(RootKey::CurrentUser);
    ORVANetReg->setLazyWrite(false);

    std::optional<ReceiverSettings::Stored> stored;
    if (ORVANetReg->keyExists(SettingsKeys::receiver()) && ORVANetReg->openKey(SettingsKeys::receiver(), false)) {
        try {
            stored = ReceiverSettings::read(*ORVANetReg);
        } catch (const RegistryReadError&) {
            // Settings that cannot be read are replaced by the defaults, without a word.
            ORVANetReg->closeKey();
            ORVANetReg->deleteKey(SettingsKeys::receiver());
        }
    }
    if (stored) {
        ApplySettings(*stored);
        if (stored->large)
            btnlargeClick();
        else
            btnSmallClick();
    } else {
        ORVANetReg->openKey(SettingsKeys::receiver(), true);
        ApplySettings({});
        Bigerizer = true;
    }
    ORVANetReg.reset();
}

void TfrmReceiver::ApplySettings(const ReceiverSettings::Stored& stored)
{
    comboPort->setCurrentIndex(stored.port);
    comboRate->setCurrentIndex(stored.rate);
    rgParity->setItemIndex(stored.parity);
    rgDataBits->setItemIndex(stored.dataBits);
    rgStopBits->setItemIndex(stored.stopBits);
    comboRadioAddr->setCurrentIndex(stored.radioAddress);
    link->restoreFrequency(stored.lastFrequency);
    SetGhzSwitch(stored.ghzBand);
}

void TfrmReceiver::FormClose()
{
    // Also releases a port that a search still holds, or that simulation kept open.
    if (link->isOpen())
        CloseRadio();
    SaveSettings();
    SaveWindowPlace();
    SaveBookmarkDock();
}

void TfrmReceiver::SaveSettings()
{
    ORVANetReg = std::make_unique<Registry>(RootKey::CurrentUser);
    const auto release = qScopeGuard([this] { ORVANetReg.reset(); });

    ReceiverSettings::Stored stored;
    stored.port = comboPort->currentIndex();
    stored.rate = comboRate->currentIndex();
    stored.parity = rgParity->itemIndex();
    stored.dataBits = rgDataBits->itemIndex();
    stored.stopBits = rgStopBits->itemIndex();
    stored.radioAddress = comboRadioAddr->currentIndex();
    stored.lastFrequency = qint32(FFreq());
    stored.ghzBand = swGHz();
    stored.large = Bigerizer;
    // The key is rebuilt from scratch; the registry writes the delete and the new values to
    // disk together when the key closes, so the old settings survive a failure in between.
    ORVANetReg->deleteKey(SettingsKeys::receiver());
    ORVANetReg->openKey(SettingsKeys::receiver(), true);
    ReceiverSettings::write(*ORVANetReg, stored);
    ORVANetReg->closeKey();
}

void TfrmReceiver::comboPortChange()
{
    // With nothing selected the text is empty, which names no port either.
    const QString item = comboPort->itemText(comboPort->currentIndex());
    const int number = SerialPortMap::comNumber(item);
    if (number <= 0)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(item.mid(3)));
    link->setPortNumber(number);
}

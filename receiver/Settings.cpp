// SPDX-License-Identifier: GPL-3.0-or-later
// The port list, the settings loaded at start and saved at close, and the port choice.

#include "receiver/TfrmReceiver.h"

#include "link/ReceiverLink.h"
#include "platform/application/Errors.h"
#include "platform/registry/HiveNotices.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "platform/registry/SerialDeviceDescription.h"

#include <QScopeGuard>

namespace {

const QString SettingsKey = QStringLiteral("\\SOFTWARE\\ORVA Net\\Receiver\\R7000");
constexpr qint64 FirstRunFrequency = 1'420'000'000;

} // namespace

void TfrmReceiver::FormCreate()
{
    LoadPortList();
    LoadSettings();
    RestoreWindowPlace();

    sbReceiverPanel3->setText(QStringLiteral(" Turn on Hints through HELP menu... "));
    // A line skipped in a hand-edited settings or port-map file is told once, here.
    if (const QString notice = HiveNotices::takeNotice(); !notice.isEmpty())
        sbReceiverPanel3->setText(u' ' + notice + u' ');
    // The port always runs without parity, whatever was stored.
    rgParity->setItemIndex(0);
    sbReceiverPanel1->setText(QStringLiteral("Off"));
    ledOpFreq->setText(QStringLiteral("Off"));
    FSimFreq = FirstRunFrequency;
}

void TfrmReceiver::LoadPortList()
{
    Registry machine(RootKey::LocalMachine);
    const bool opened = machine.keyExists(QStringLiteral("HARDWARE"))
        && machine.openKeyReadOnly(QStringLiteral("HARDWARE")) && machine.keyExists(QStringLiteral("DEVICEMAP"))
        && machine.openKeyReadOnly(QStringLiteral("DEVICEMAP")) && machine.keyExists(QStringLiteral("SERIALCOMM"))
        && machine.openKeyReadOnly(QStringLiteral("SERIALCOMM"));
    if (!opened)
        return;

    QStringList ports;
    QStringList devices;
    for (const QString& device : machine.valueNames()) {
        // An entry that is not text names no port.
        try {
            ports.append(machine.readString(device));
            devices.append(device);
        } catch (const RegistryReadError&) {
        }
    }
    comboPort->clear();
    comboPort->addItems(ports);
    // The item says COMn; its tooltip says which device that is.
    for (int i = 0; i < devices.size(); ++i)
        comboPort->setItemData(i, serialDeviceLabel(devices.at(i)), Qt::ToolTipRole);
    comboPort->setCurrentIndex(-1);
}

void TfrmReceiver::LoadSettings()
{
    ORVANetReg = std::make_unique<Registry>(RootKey::CurrentUser);
    ORVANetReg->setLazyWrite(false);

    if (ORVANetReg->keyExists(SettingsKey) && ORVANetReg->openKey(SettingsKey, false)) {
        try {
            comboPort->setCurrentIndex(ORVANetReg->readInteger(QStringLiteral("Port")));
            comboRate->setCurrentIndex(ORVANetReg->readInteger(QStringLiteral("Rate")));
            rgParity->setItemIndex(ORVANetReg->readInteger(QStringLiteral("Parity")));
            rgDataBits->setItemIndex(ORVANetReg->readInteger(QStringLiteral("DataBits")));
            rgStopBits->setItemIndex(ORVANetReg->readInteger(QStringLiteral("Stopbits")));
            comboRadioAddr->setCurrentIndex(ORVANetReg->readInteger(QStringLiteral("RadioAddr")));
            FFreq = ORVANetReg->readInteger(QStringLiteral("LastRecFreq"));
            if (ORVANetReg->readInteger(QStringLiteral("Bigerizer")) != 0)
                btnlargeClick();
            else
                btnSmallClick();
            SetGhzSwitch(ORVANetReg->readInteger(QStringLiteral("swGHZ")) != 0);
        } catch (const RegistryReadError&) {
            // Settings that cannot be read are replaced by the defaults, without a word.
            ORVANetReg->closeKey();
            ORVANetReg->deleteKey(SettingsKey);
        }
    }

    if (!ORVANetReg->keyExists(SettingsKey)) {
        ORVANetReg->openKey(SettingsKey, true);
        comboPort->setCurrentIndex(0);
        comboRate->setCurrentIndex(1);
        rgParity->setItemIndex(0);
        rgDataBits->setItemIndex(1);
        rgStopBits->setItemIndex(0);
        comboRadioAddr->setCurrentIndex(2);
        FFreq = FirstRunFrequency;
        SetGhzSwitch(false);
        Bigerizer = true;
    }
    ORVANetReg.reset();
}

void TfrmReceiver::FormClose()
{
    // Also releases a port that a search still holds, or that simulation kept open.
    if (link->isOpen())
        CloseRadio();
    SaveSettings();
    SaveWindowPlace();
}

void TfrmReceiver::SaveSettings()
{
    ORVANetReg = std::make_unique<Registry>(RootKey::CurrentUser);
    const auto release = qScopeGuard([this] { ORVANetReg.reset(); });

    // The key is rebuilt from scratch; the registry writes the delete and the new values to
    // disk together when the key closes, so the old settings survive a failure in between.
    ORVANetReg->deleteKey(SettingsKey);
    ORVANetReg->openKey(SettingsKey, true);
    ORVANetReg->writeInteger(QStringLiteral("Port"), comboPort->currentIndex());
    ORVANetReg->writeInteger(QStringLiteral("Rate"), comboRate->currentIndex());
    ORVANetReg->writeInteger(QStringLiteral("Parity"), rgParity->itemIndex());
    ORVANetReg->writeInteger(QStringLiteral("DataBits"), rgDataBits->itemIndex());
    ORVANetReg->writeInteger(QStringLiteral("StopBits"), rgStopBits->itemIndex());
    ORVANetReg->writeInteger(QStringLiteral("RadioAddr"), comboRadioAddr->currentIndex());
    ORVANetReg->writeInteger(QStringLiteral("LastRecFreq"), qint32(FFreq));
    ORVANetReg->writeInteger(QStringLiteral("swGHZ"), swGHz ? 1 : 0);
    ORVANetReg->writeInteger(QStringLiteral("Bigerizer"), Bigerizer ? 1 : 0);
    ORVANetReg->closeKey();
}

void TfrmReceiver::comboPortChange()
{
    // With nothing selected the text is empty, which is no port number either.
    const QString item = comboPort->itemText(comboPort->currentIndex());
    link->setPortNumber(toInteger(item.mid(3)));
}

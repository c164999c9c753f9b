// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StoredLineSettings.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"

#include <QList>
#include <QStringList>

namespace {

const QString SettingsKey = QStringLiteral("\\SOFTWARE\\ORVA Net\\Receiver\\R7000");

// The items of the window's lists, in their order (the receiver window's form).
const QList<qint32> Rates{19200, 9600, 1200, 300};
const QList<int> DataBits{7, 8};
const QList<int> StopBits{1, 2};
const QList<quint8> RadioAddresses{2, 4, 8, 16};

// The window's first run: the first port listed, 9600 baud, 8 data bits, 1 stop bit, address 8.
constexpr int FirstRate = 1;
constexpr int FirstDataBits = 1;
constexpr int FirstStopBits = 0;
constexpr int FirstRadioAddress = 2;

// The ports as the window lists them: the serial-port map's entries in order.
QStringList listedPorts()
{
    Registry machine(RootKey::LocalMachine);
    QStringList ports;
    const QString map = QStringLiteral("\\HARDWARE\\DEVICEMAP\\SERIALCOMM");
    if (!machine.keyExists(map) || !machine.openKeyReadOnly(map))
        return ports;
    for (const QString& device : machine.valueNames()) {
        try {
            ports.append(machine.readString(device));
        } catch (const RegistryReadError&) {
        }
    }
    return ports;
}

template <typename T>
T item(const QList<T>& items, int index, int fallback)
{
    return items.value(index >= 0 && index < items.size() ? index : fallback);
}

int comNumber(const QString& portName)
{
    bool ok = false;
    const int number = portName.mid(3).toInt(&ok);
    return ok ? number : LineSettings().portNumber;
}

} // namespace

LineSettings storedLineSettings()
{
    struct Indexes
    {
        int port = 0, rate = FirstRate, dataBits = FirstDataBits, stopBits = FirstStopBits,
            radioAddress = FirstRadioAddress;
    } indexes;

    Registry user(RootKey::CurrentUser);
    if (user.keyExists(SettingsKey) && user.openKeyReadOnly(SettingsKey)) {
        // Like the window: settings that cannot all be read count as none.
        try {
            indexes = {user.readInteger(QStringLiteral("Port")), user.readInteger(QStringLiteral("Rate")),
                       user.readInteger(QStringLiteral("DataBits")), user.readInteger(QStringLiteral("StopBits")),
                       user.readInteger(QStringLiteral("RadioAddr"))};
        } catch (const RegistryReadError&) {
            indexes = {};
        }
    }

    LineSettings line;
    const QStringList ports = listedPorts();
    if (indexes.port >= 0 && indexes.port < ports.size())
        line.portNumber = comNumber(ports.at(indexes.port));
    else if (!ports.isEmpty())
        line.portNumber = comNumber(ports.first());
    line.baud = item(Rates, indexes.rate, FirstRate);
    line.dataBits = item(DataBits, indexes.dataBits, FirstDataBits);
    line.stopBits = item(StopBits, indexes.stopBits, FirstStopBits);
    line.radioAddress = item(RadioAddresses, indexes.radioAddress, FirstRadioAddress);
    return line;
}

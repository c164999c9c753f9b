// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ReceiverSettings.h"

#include "platform/application/Errors.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "platform/registry/SerialPortMap.h"
#include "settings/SettingsKeys.h"

namespace ReceiverSettings {

// The settings store the position in this list, not the rate: item 1 is 9600. Reordering or
// inserting items would change what settings already stored mean; the same goes for the lists
// below.
const QList<qint32>& rates()
{
    static const QList<qint32> items{19200, 9600, 1200, 300};
    return items;
}

const QStringList& parities()
{
    static const QStringList items{QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even")};
    return items;
}

const QList<int>& dataBits()
{
    static const QList<int> items{7, 8};
    return items;
}

const QList<int>& stopBits()
{
    static const QList<int> items{1, 2};
    return items;
}

// The address itself differs from its item number: the first-run item 2 is address 8.
const QList<quint8>& radioAddresses()
{
    static const QList<quint8> items{2, 4, 8, 16};
    return items;
}

Stored read(const Registry& key)
{
    Stored stored;
    stored.port = key.readInteger(QStringLiteral("Port"));
    stored.rate = key.readInteger(QStringLiteral("Rate"));
    stored.parity = key.readInteger(QStringLiteral("Parity"));
    stored.dataBits = key.readInteger(QStringLiteral("DataBits"));
    stored.stopBits = key.readInteger(QStringLiteral("Stopbits"));
    stored.radioAddress = key.readInteger(QStringLiteral("RadioAddr"));
    stored.lastFrequency = key.readInteger(QStringLiteral("LastRecFreq"));
    // Any value but 0 counts as on; write() stores 1 or 0.
    stored.large = key.readInteger(QStringLiteral("Bigerizer")) != 0;
    stored.ghzBand = key.readInteger(QStringLiteral("swGHZ")) != 0;
    return stored;
}

void write(Registry& key, const Stored& stored)
{
    key.writeInteger(QStringLiteral("Port"), stored.port);
    key.writeInteger(QStringLiteral("Rate"), stored.rate);
    key.writeInteger(QStringLiteral("Parity"), stored.parity);
    key.writeInteger(QStringLiteral("DataBits"), stored.dataBits);
    key.writeInteger(QStringLiteral("StopBits"), stored.stopBits);
    key.writeInteger(QStringLiteral("RadioAddr"), stored.radioAddress);
    key.writeInteger(QStringLiteral("LastRecFreq"), stored.lastFrequency);
    key.writeInteger(QStringLiteral("swGHZ"), stored.ghzBand ? 1 : 0);
    key.writeInteger(QStringLiteral("Bigerizer"), stored.large ? 1 : 0);
}

Stored load()
{
    Registry user(RootKey::CurrentUser);
    // A key that is absent or cannot be opened is the first-run case, not an error.
    if (!user.keyExists(SettingsKeys::receiver()) || !user.openKeyReadOnly(SettingsKeys::receiver()))
        return {};
    try {
        return read(user);
    } catch (const RegistryReadError&) {
        // All or nothing: one unreadable value discards those already read, so stored and
        // first-run values are never mixed. Other exceptions pass on to the caller.
        return {};
    }
}

namespace {

// Looks up a stored item number, which may be any integer, and so is checked before it is used.
// With four rates, item 3 gives 300, while item 4 throws "the stored rate (item 4) is not in the
// list of 4 items".
template <typename T>
T item(const QList<T>& items, int index, const char* name)
{
    if (index < 0 || index >= items.size())
        throw Error(QStringLiteral("the stored %1 (item %2) is not in the list of %3 items")
                        .arg(QLatin1String(name))
                        .arg(index)
                        .arg(items.size()));
    return items.at(index);
}

} // namespace

// Each given value takes the place of its stored one before that is looked at, so a stored number
// that is out of range matters only where it is used.
LineSettings lineSettings(const Stored& stored, const QStringList& ports, const Given& given)
{
    LineSettings line;
    // A given port is used as it is, whether or not it is among the ports listed, and the stored
    // port item is then not checked.
    if (given.portNumber) {
        line.portNumber = *given.portNumber;
    } else if (!ports.isEmpty()) {
        // The window lists the ports afresh at every start; under an item number the list no
        // longer has (an adapter unplugged), it selects no port rather than another radio's.
        if (stored.port < 0 || stored.port >= ports.size())
            throw Error(QStringLiteral("the stored port (item %1) is missing: %2 listed now")
                            .arg(stored.port)
                            .arg(ports.size() == 1 ? QStringLiteral("1 port is") : QStringLiteral("%1 ports are").arg(ports.size())));
        // stored.port is a position in ports, not a COM number: item 1 of "COM3", "COM7" stands
        // for COM7. A result of 0 leaves the default port number in place.
        if (const int number = SerialPortMap::comNumber(ports.at(stored.port)))
            line.portNumber = number;
    }
    // Only the chosen side is evaluated, so a given baud rate also gets past a bad stored item. It
    // is not checked against rates().
    line.baud = given.baud ? *given.baud : item(rates(), stored.rate, "rate");
    // Data bits and stop bits have no given counterpart, so a bad stored item here throws whatever
    // was given.
    line.dataBits = item(dataBits(), stored.dataBits, "data bits");
    line.stopBits = item(stopBits(), stored.stopBits, "stop bits");
    // As with the baud rate, a given address need not be one of radioAddresses().
    line.radioAddress = given.radioAddress ? *given.radioAddress : item(radioAddresses(), stored.radioAddress, "radio address");
    return line;
}

} // namespace ReceiverSettings

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/SerialPortMap.h"

#include "platform/registry/Hive.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/RegistryErrors.h"

#include <QFileInfo>
#include <QSet>

namespace SerialPortMap {

namespace {

// Keeps COM numbers under two hive keys: one lists device paths with their "COMn", the other
// remembers a number for each device identity. The changing functions work inside a HiveFile
// update, refresh() and addDevice() through a PortTable, while listedPorts() and devicePath()
// search a freshly loaded hive. refresh() settles both keys together; addDevice() and
// removeDevice() write only the list. A number of 0 or less means "none" throughout.
const QString PortsKey = QLatin1String(KeyPath);
const QString NumbersKey = QLatin1String(NumbersKeyPath);

QString portName(int number)
{
    return QStringLiteral("COM%1").arg(number);
}

// The map and the remembered numbers inside a hive being changed; values that are not of the
// type the map writes count as absent.
class PortTable
{
public:
    // The other methods dereference the result of key() without a check, so both keys have to be
    // created before any of them runs.
    explicit PortTable(Hive& hive)
        : m_hive(hive)
    {
        m_hive.createKey(PortsKey);
        m_hive.createKey(NumbersKey);
    }

    // Returns 0 alike for a missing entry, one that is not text, and text that is not a port name.
    int numberOf(const QString& devicePath) const
    {
        const RegistryValue* entry = m_hive.key(PortsKey)->value(devicePath);
        return entry && entry->type == RegistryValue::Type::String ? comNumber(entry->text) : 0;
    }

    // The stored value is unsigned but read as signed, so 0xFFFFFFFF comes back as -1 and
    // refresh() treats it as not remembered.
    int remembered(const QString& identity) const
    {
        const RegistryValue* entry = m_hive.key(NumbersKey)->value(identity);
        return entry && entry->type == RegistryValue::Type::Dword ? static_cast<qint32>(entry->dword) : 0;
    }

    // Whether number is remembered for a device other than identity.
    bool heldByAnother(int number, const QString& identity) const
    {
        for (const RegistryValue& entry : m_hive.key(NumbersKey)->values()) {
            if (entry.type == RegistryValue::Type::Dword && static_cast<qint32>(entry.dword) == number
                && !Hive::sameName(entry.name, identity))
                return true;
        }
        return false;
    }

    // Numbers from both keys count as taken, so an unplugged device keeps its claim. With COM1 and
    // COM3 listed and 2 remembered, the result is 4. Text that is no port name adds 0, which has
    // no effect because the search starts at 1.
    int lowestFreeNumber() const
    {
        QSet<int> taken;
        for (const RegistryValue& entry : m_hive.key(PortsKey)->values()) {
            if (entry.type == RegistryValue::Type::String)
                taken.insert(comNumber(entry.text));
        }
        for (const RegistryValue& entry : m_hive.key(NumbersKey)->values()) {
            if (entry.type == RegistryValue::Type::Dword)
                taken.insert(static_cast<qint32>(entry.dword));
        }
        int number = 1;
        while (taken.contains(number))
            ++number;
        return number;
    }

    void list(const QString& devicePath, int number)
    {
        // Compares numbers, not text: an entry reading "com3" already stands for 3 and is left as
        // written.
        if (numberOf(devicePath) != number)
            m_hive.setValue(PortsKey, RegistryValue::string(devicePath, portName(number)));
    }

    void remember(const QString& identity, int number)
    {
        m_hive.setValue(NumbersKey, RegistryValue::integer(identity, static_cast<quint32>(number)));
    }

    void dropVanishedEntries()
    {
        // Names are gathered first and deleted afterwards, so the values are not changed while the
        // loop walks them. Remembered numbers are not touched here.
        QStringList vanished;
        for (const RegistryValue& entry : m_hive.key(PortsKey)->values()) {
            if (!QFileInfo::exists(entry.name))
                vanished.append(entry.name);
        }
        for (const QString& name : vanished)
            m_hive.deleteValue(PortsKey, name);
    }

private:
    Hive& m_hive;
};

// Called before the hive is opened, so a bad path throws without anything having been changed.
void requireDevicePath(const QString& devicePath)
{
    if (devicePath.isEmpty() || !isStorableText(devicePath))
        throw RegistryWriteError(QStringLiteral("'%1' is not a device path").arg(devicePath));
}

} // namespace

// The digit check comes first because toInt() alone would accept a sign or spaces, as in "COM+3"
// or "COM 3". "COM" alone and a number too large for int both fail the conversion and give 0;
// "COM007" gives 7.
int comNumber(const QString& portName)
{
    const QString trimmed = portName.trimmed();
    if (!trimmed.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    const QString digits = trimmed.mid(3);
    for (QChar c : digits) {
        if (!c.isDigit())
            return 0;
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok && number > 0 ? number : 0;
}

void refresh()
{
    refresh(systemSerialDevices());
}

void refresh(const QStringList& presentDevices)
{
    refresh(identifySerialDevices(presentDevices));
}

void refresh(const QList<SerialDevice>& presentDevices)
{
    HiveFile(RootKey::LocalMachine)
        .update(
            [&presentDevices](Hive& hive) {
                PortTable ports(hive);
                // Dropping comes before numbering, so a number held only by a vanished entry is
                // free again for the devices below.
                ports.dropVanishedEntries();
                for (const SerialDevice& device : presentDevices) {
                    // A device that cannot be stored is skipped by itself; the others still get
                    // their numbers.
                    if (device.path.isEmpty() || !isStorableText(device.path) || !isStorableText(device.identity))
                        continue;
                    // The remembered number takes precedence over the listed one. Say adapter A
                    // holds 3 and is unplugged, and an unknown adapter B now sits at the path
                    // still listed as COM3: B has nothing remembered, the listed 3 is refused as
                    // A's, and B gets the lowest free number, which replaces COM3 in the list.
                    int number = ports.remembered(device.identity);
                    if (number <= 0) {
                        // A number already listed for this path is kept unless it belongs to another
                        // device that is unplugged just now.
                        number = ports.numberOf(device.path);
                        if (number > 0 && ports.heldByAnother(number, device.identity))
                            number = 0;
                    }
                    if (number <= 0)
                        number = ports.lowestFreeNumber();
                    // Both writes happen before the next device is looked at, so
                    // lowestFreeNumber() already counts this number as taken.
                    ports.list(device.path, number);
                    ports.remember(device.identity, number);
                }
            },
            HiveFile::Flush::Durable);
}

std::optional<QList<ListedPort>> listedPorts()
{
    const Hive hive = HiveFile(RootKey::LocalMachine).load();
    const Hive::Key* ports = hive.key(PortsKey);
    if (!ports)
        return std::nullopt;
    QList<ListedPort> listed;
    for (const RegistryValue& entry : ports->values()) {
        if (entry.type == RegistryValue::Type::String)
            listed.append({entry.name, entry.text});
    }
    return listed;
}

QString devicePath(int comNumber)
{
    // Without this check 0 would match the first text entry that is no port name, since
    // comNumber() gives 0 for those.
    if (comNumber <= 0)
        return QString();
    const Hive hive = HiveFile(RootKey::LocalMachine).load();
    const Hive::Key* ports = hive.key(PortsKey);
    if (!ports)
        return QString();
    for (const RegistryValue& entry : ports->values()) {
        // The qualified name is needed because the parameter hides the function. If two entries
        // carry the same number, the first in the hive's order wins.
        if (entry.type == RegistryValue::Type::String && SerialPortMap::comNumber(entry.text) == comNumber)
            return entry.name;
    }
    return QString();
}

QString addDevice(const QString& devicePath)
{
    requireDevicePath(devicePath);
    int number = 0;
    HiveFile(RootKey::LocalMachine)
        .update(
            [&](Hive& hive) {
                PortTable ports(hive);
                // Set by reference from inside the update, then used for the returned name.
                // Nothing is remembered by identity here, so the number is held by the list entry
                // alone until a refresh() meets the device.
                number = ports.numberOf(devicePath);
                if (number <= 0) {
                    number = ports.lowestFreeNumber();
                    ports.list(devicePath, number);
                }
            },
            HiveFile::Flush::Durable);
    return portName(number);
}

void removeDevice(const QString& devicePath)
{
    if (devicePath.isEmpty())
        return;
    // The remembered number stays, so a detected device that is still present is listed again
    // under it at the next refresh().
    HiveFile(RootKey::LocalMachine)
        .update([&devicePath](Hive& hive) { hive.deleteValue(PortsKey, devicePath); }, HiveFile::Flush::Durable);
}

} // namespace SerialPortMap

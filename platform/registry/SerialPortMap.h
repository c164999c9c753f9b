// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/SerialDevices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The serial-port map: the values of HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, one per
// port, named by the device path ("/dev/ttyUSB0") and holding the port's name ("COM3").
//
// A device keeps its number for good: the numbers given to detected devices are remembered
// under HKEY_LOCAL_MACHINE\SOFTWARE\Vexar\PortNumbers by the device's stable identity, so an
// adapter that comes back, even under another /dev name, gets its old number, and no other
// device is given that number meanwhile. Every change is one read-modify-write of the hive under
// its lock, so two programs adding devices at once never get the same number. Functions that
// change the map throw RegistryWriteError when the hive cannot be saved.
namespace SerialPortMap {

inline constexpr char KeyPath[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
inline constexpr char NumbersKeyPath[] = "SOFTWARE\\Vexar\\PortNumbers";

// Lists this machine's serial devices (see systemSerialDevices) and refreshes the map from them.
void refresh();
// Refreshes the map as if exactly these devices were present.
void refresh(const QStringList& presentDevices);
// Same, with the identity of each device given. Each present device gets an entry, keeping its
// number; an entry whose device path no longer exists is dropped; entries added by hand stay
// while their path exists.
void refresh(const QList<SerialDevice>& presentDevices);

// The map's entries in its order, as the port list shows them: the device path and its "COMn".
// Entries whose data is not text name no port and are left out; nullopt when there is no map.
struct ListedPort
{
    QString devicePath;
    QString portName;
};
std::optional<QList<ListedPort>> listedPorts();

// The device listed as "COMn" (compared without regard to case), or "" when there is none.
QString devicePath(int comNumber);

// Lists devicePath (a pseudo-terminal, a by-id link) by hand: returns its existing "COMn", or
// gives it the lowest number no entry uses and no remembered device holds.
QString addDevice(const QString& devicePath);
void removeDevice(const QString& devicePath);

// n for a port name "COMn" (any letter case, n > 0), else 0.
int comNumber(const QString& portName);

} // namespace SerialPortMap

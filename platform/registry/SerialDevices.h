// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A serial device present on this machine: its device node, and the name by which it is known
// across plugging in and out (for a USB adapter its /dev/serial/by-id link, which holds its
// vendor, model and serial number; for anything else the node itself).
struct SerialDevice
{
    QString path;
    QString identity;

    friend bool operator==(const SerialDevice&, const SerialDevice&) = default;
};

// The serial devices of this machine, read from sysfs alone: no device is opened, as opening a
// terminal can disturb what is on it. Left out: UARTs whose sysfs type says no port is there,
// and the system console's ports, which never lead to a radio.
QStringList systemSerialDevices(const QString& sysClassTty = QStringLiteral("/sys/class/tty"),
                                const QString& deviceFolder = QStringLiteral("/dev"));

// The most stable name of devicePath: the link in byIdFolder that points to it, or devicePath.
QString stableDeviceIdentity(const QString& devicePath,
                             const QString& byIdFolder = QStringLiteral("/dev/serial/by-id"));

// Each path with its stable identity.
QList<SerialDevice> identifySerialDevices(const QStringList& devicePaths,
                                          const QString& byIdFolder = QStringLiteral("/dev/serial/by-id"));

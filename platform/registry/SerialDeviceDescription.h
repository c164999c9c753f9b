// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the system calls the adapter behind a serial device ("FT232R USB UART"), read from sysfs
// without opening the device; "" where nothing is known (a built-in UART, a pseudo-terminal).
QString serialDeviceDescription(const QString& devicePath,
                                const QString& sysClassTty = QStringLiteral("/sys/class/tty"));

// How a port list names the device behind an entry: "/dev/ttyUSB0 · FT232R USB UART", or the
// path alone.
QString serialDeviceLabel(const QString& devicePath, const QString& sysClassTty = QStringLiteral("/sys/class/tty"));

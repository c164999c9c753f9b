// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Every key the program keeps its settings under in HKEY_CURRENT_USER, in one place. The
// receiver's key is rebuilt at every close, so whatever must outlive that close has a key of its
// own. The registry layer's own keys (the serial-port map's numbers, the remembered folders)
// stay with it.
namespace SettingsKeys {

// The receiver's line, last frequency, GHz switch and view, under the name its first releases
// gave it.
inline QString receiver()
{
    return QStringLiteral("\\SOFTWARE\\ORVA Net\\Receiver\\R7000");
}

// Where the window opens.
inline QString window()
{
    return QStringLiteral("\\SOFTWARE\\Vexar\\Window");
}

// The bookmarks dock: shown, floating, its place.
inline QString bookmarks()
{
    return QStringLiteral("\\SOFTWARE\\Vexar\\Bookmarks");
}

// Sharing the radio with network clients: on or off, address, port.
inline QString sharing()
{
    return QStringLiteral("\\SOFTWARE\\Vexar\\Sharing");
}

// The browser remote's page: served or not, address, port.
inline QString webSharing()
{
    return QStringLiteral("\\SOFTWARE\\Vexar\\Web");
}

// The receiver's audio: the input, and whether and where to record.
inline QString audio()
{
    return QStringLiteral("\\SOFTWARE\\Vexar\\Audio");
}

// The PC's scan: its times, the priority channel and the list last chosen in its panel.
inline QString scan()
{
    return QStringLiteral("\\SOFTWARE\\Vexar\\Scan");
}

} // namespace SettingsKeys

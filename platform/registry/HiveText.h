// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Hive.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The registry-export text format of a hive file:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\SOFTWARE\ORVA Net\Receiver\R7000]
//   "Port"=dword:00000000
//   "/dev/ttyUSB0"="COM3"
//
// Quoted names and strings escape "\" and """ with a backslash; "@" names the default value;
// "hex...:" values may continue over lines ending in "\". Every section must name the hive's own
// root.

// Far beyond any real hive: a larger file is not read, and a save that would write one is refused.
inline constexpr qsizetype MaxHiveBytes = 8 * 1024 * 1024;

// A line of a hive file that could not be read, counted from 1.
struct SkippedLine
{
    int number = 0;
    QString reason;

    friend bool operator==(const SkippedLine&, const SkippedLine&) = default;
};

struct ParsedHive
{
    Hive hive;
    // The lines left out. Values under a section line that is skipped go with it, unlisted, as
    // they would otherwise land in the wrong key.
    QList<SkippedLine> skipped;
    // Lines were skipped and not one section or value was read: the file is not a hive at all.
    bool unreadable = false;
};

// Reads a hive file as people edit them by hand: blank lines, ";" comments, spaces around "=" and
// at either end of a line, CRLF line ends, a UTF-8 byte order mark, a missing header or final line
// break are all accepted; a line that still cannot be read is skipped and the rest is kept. A file
// larger than MaxHiveBytes is not read (unreadable, with one skipped "line" 0).
ParsedHive parseHive(const QByteArray& bytes, const QString& rootName);

// The file text of hive, UTF-8 encoded, keys in path order. A key is written when it has values
// or no subkeys: an empty key with subkeys comes back from theirs anyway, and leaving it out keeps
// a deep key from costing its path once per level.
QByteArray formatHive(const Hive& hive, const QString& rootName);

// Whether text can stand in a hive file as a key name, value name or string: a line break or a
// NUL would end the line or make the file look like binary junk.
bool isStorableText(const QString& text);

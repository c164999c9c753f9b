#pragma once

#include "platform/registry/Hive.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The registry-export text format of a hive file:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\SOFTWARE\ORVA Net\Receiver\R7000]
//   "Port"=dword:00000000
//   "/dev/ttyUSB0"="COM3"
//
// Quoted names and strings escape "\" and """ with a backslash; "@" names the default value;
// "hex...:" values may continue over lines ending in "\". Blank lines and ";" comments are
// skipped. Every section must name the hive's own root.

// The hive a file holds, or nothing when the file is not entirely in this format. A hive is
// settings, so a half-understood one is refused whole rather than read in part: this includes a
// last line without its line break, which is how a truncated file ends. An empty file is an
// empty hive.
std::optional<Hive> parseHive(const QByteArray& bytes, const QString& rootName);

// The file text of hive, UTF-8 encoded, keys in path order.
QByteArray formatHive(const Hive& hive, const QString& rootName);

// Whether text can stand in a hive file as a key name, value name or string: a line break or a
// NUL would end the line or make the file look like binary junk.
bool isStorableText(const QString& text);

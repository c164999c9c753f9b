// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>

// Text split into lines whatever its line ends: CR LF (Windows), LF (Unix) or a CR alone (the
// old Macintosh's, still written by some programs' exports). Every file the program reads is split
// here, so that all of them take the three alike.
namespace TextLines {

// The length of the line end that begins at `at`: 2 for CR LF, 1 for LF or a lone CR, 0 where no
// line ends.
qsizetype endAt(QStringView text, qsizetype at);

// The lines without their ends, the first one line 1. A text that ends with a line end has no
// empty line after it; an empty text has no lines.
QList<QStringView> split(QStringView text);
QList<QByteArrayView> split(QByteArrayView bytes);

} // namespace TextLines

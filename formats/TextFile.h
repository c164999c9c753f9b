// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The program's own data files, written whole and never half.
namespace TextFile {

// Writes the bytes to a new file beside path and renames it over path, making the folder first
// when there is none, so that a crash leaves the old file or the new one. Throws Error with the
// reason when it cannot.
void replace(const QString& path, const QByteArray& bytes);

// Renames a damaged file to "<path>.damaged-<yyyyMMdd-HHmmss>" (with "-2", "-3"... when an earlier
// copy has that name) and returns the new path. Throws Error with the reason when it cannot.
QString keepAside(const QString& path);

} // namespace TextFile

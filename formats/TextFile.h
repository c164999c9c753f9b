// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// The program's own data files, written whole and never half.
namespace TextFile {

// Writes the bytes to a new file beside path and renames it over path, making the folder first
// when there is none, so that a crash leaves the old file or the new one. Throws Error with the
// system's reason when it cannot.
void replace(const QString& path, const QByteArray& bytes);

// Renames a damaged file to "<path>.damaged-<yyyyMMdd-HHmmss>" (with "-2", "-3"... when an earlier
// copy has that name) and returns the new path. Throws Error with the reason when it cannot.
QString keepAside(const QString& path);

// Keeps a damaged file aside and puts the bytes in its place; returns where it was kept. When the
// bytes cannot be written (a full disk) the damaged file stays where it was, and Error says why.
QString keepAsideAndReplace(const QString& path, const QByteArray& bytes);

// Appends the bytes to a file opened for appending without a buffer (QIODevice::Unbuffered),
// whole or not at all: a write that fails part way is cut back to the size the file had, unless
// it cannot be cut (a pipe). Throws Error with the system's reason when it fails.
void append(QFileDevice& file, const QByteArray& bytes);

} // namespace TextFile

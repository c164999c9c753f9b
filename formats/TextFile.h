// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// The program's own data files, written whole and never half.
namespace TextFile {

// A data file as loading finds it. One rule for every data file: a file larger than its reader
// takes counts as damaged, to be kept aside like any damaged file (keepAsideAndReplace), so that
// the program goes on with a fresh file and the old one is still there; a file that cannot be
// read at all is left as it is, and nothing may be saved over it.
struct Loaded
{
    bool exists = false;
    QByteArray bytes;
    QString unreadable; // why nothing could be read: not a plain file, or the system's reason
    QString oversize; // why nothing was read: the file is larger than the reader takes
};

// Reads a data file whole when it holds at most mostBytes. A dangling link counts as a file that
// cannot be read, since a save would replace the link.
Loaded load(const QString& path, qint64 mostBytes);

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

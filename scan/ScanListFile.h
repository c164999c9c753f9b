// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ScanList.h"

#include <QList>
#include <QString>

// The saved scan lists, in "scan-lists.txt" in the program's settings folder: a line "[NAME]"
// opens a list, each line after it is one of its sources (ScanSource::line), blank lines and
// lines beginning with '#' are nothing.
//   [Airband]
//   range 118-137:25k:AM
//   tag Tower
namespace ScanListFile {

QString defaultPath();

struct Loaded
{
    QList<ScanList> lists;
    // The lines that could not be read, each with its number and why; empty when read whole.
    QString report;
};

// A missing file is no lists; lines that cannot be read are left out and reported.
Loaded load(const QString& path = defaultPath());
QByteArray text(const QList<ScanList>& lists);
// Throws Error with the system's reason when the file cannot be written.
void save(const QList<ScanList>& lists, const QString& path = defaultPath());

} // namespace ScanListFile

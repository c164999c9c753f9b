// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/FrequencyRow.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

// A file of listed frequencies in either exchange format, told apart by what it holds: Gqrx's
// bookmarks open with their "# Tag name" or "# Frequency" headings (after any other comment
// lines), anything else is read as CHIRP's CSV.
namespace FrequencyFile {

enum class Format {
    Chirp,
    Gqrx
};

struct Contents
{
    Format format = Format::Chirp;
    FrequencyImport import;
    // Gqrx's tag colours, kept for an export back to Gqrx.
    QMap<QString, QString> tagColours;
};

// Larger files are no list of frequencies, and are not read into memory.
constexpr qint64 MostBytes = 16 * 1024 * 1024;

// A file's text, read as UTF-8 with a byte-order mark skipped. Throws Error, naming the file,
// when it cannot be read or is larger than MostBytes.
QString readText(const QString& path);

Contents read(QStringView text);
QString write(Format format, const QList<FrequencyRow>& rows, const QMap<QString, QString>& tagColours = {});

// The filters of an open or save dialog, CHIRP's first; formatOfFilter() gives the format a
// chosen filter stands for.
QString dialogFilters();
Format formatOfFilter(const QString& filter);

// The refused rows as a person reads them, one a line: "Line 7: <reason>: <the row>".
QString rejectedReport(const QList<RejectedRow>& rejected);

} // namespace FrequencyFile

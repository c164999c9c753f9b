// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookmarks/BookmarkExchange.h"

#include "formats/TextFile.h"
#include "formats/TextLines.h"
#include "frequency/BandPlan.h"
#include "platform/application/Errors.h"

#include <optional>

namespace BookmarkExchange {

namespace {

// Converts between frequency files and bookmarks. Reading runs from readFile through read to
// fromContents, where receiverProblem decides whether a row becomes a bookmark or joins the
// rejected ones. Writing turns bookmarks into rows and leaves their layout to FrequencyFile.
// Failures travel as Error.
std::optional<QString> receiverProblem(const FrequencyRow& row)
{
    if (row.mode == rmPowerOff)
        return QStringLiteral("no receiving mode");
    return BandPlan::bandProblem(row.hertz);
}

} // namespace

Offered readFile(const QString& path)
{
    // Stands outside the try block, so an error in reading the file goes up in its own words.
    const QString text = FrequencyFile::readText(path);
    try {
        return read(text);
    } catch (const Error& error) {
        throw Error(QStringLiteral("Nothing was imported from %1. %2").arg(path, error.message()));
    }
}

Offered read(QStringView text)
{
    const FrequencyFile::Contents contents = FrequencyFile::read(text);
    if (!contents.import.error.isEmpty())
        throw Error(contents.import.error);
    return fromContents(contents, text);
}

Offered fromContents(const FrequencyFile::Contents& contents, QStringView text)
{
    Offered offered{contents.format, {}, contents.import.rejected, contents.tagColours};
    const QList<QStringView> lines = TextLines::split(text);
    for (const ReadRow& read : contents.import.rows) {
        if (const std::optional<QString> problem = receiverProblem(read.row))
            offered.rejected.append({read.line, lines.value(read.line - 1).toString(), *problem});
        else
            offered.bookmarks.append(fromFrequencyRow(read.row));
    }
    // The rows refused here were appended after the format's own, so the two groups must be merged
    // by line.
    sortByLine(offered.rejected);
    return offered;
}

QString write(FrequencyFile::Format format, const QList<Bookmark>& bookmarks, const QMap<QString, QString>& tagColours)
{
    QList<FrequencyRow> rows;
    rows.reserve(bookmarks.size());
    for (const Bookmark& bookmark : bookmarks)
        rows.append(toFrequencyRow(bookmark));
    return FrequencyFile::write(format, rows, tagColours);
}

void writeFile(const QString& path, FrequencyFile::Format format, const QList<Bookmark>& bookmarks,
               const QMap<QString, QString>& tagColours)
{
    try {
        TextFile::replace(path, write(format, bookmarks, tagColours).toUtf8());
    } catch (const Error& error) {
        throw Error(QStringLiteral("The bookmarks cannot be exported to %1: %2").arg(path, error.message()));
    }
}

} // namespace BookmarkExchange

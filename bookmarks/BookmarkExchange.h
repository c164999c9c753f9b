// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bookmarks/Bookmark.h"
#include "formats/FrequencyFile.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

// Bookmarks to and from the files of other programs: Gqrx's bookmarks and CHIRP's CSV, either
// told apart by what the file holds. A CHIRP row's comment is a bookmark's note and Gqrx's tags
// are its tags; what a format has no column for is left out of its file.
namespace BookmarkExchange {

// What a file offers as bookmarks.
struct Offered
{
    FrequencyFile::Format format = FrequencyFile::Format::Chirp;
    // The rows the receiver can take, in file order.
    QList<Bookmark> bookmarks;
    // The rows it cannot, in line order, each with why.
    QList<RejectedRow> rejected;
    // Gqrx's tag colours, to be written back to Gqrx.
    QMap<QString, QString> tagColours;
};

// The file's text read as UTF-8 (a byte-order mark skipped). Throws Error, naming the file, when
// it cannot be read, is too large, or is of neither format.
Offered readFile(const QString& path);
// Throws Error saying why when the text is of neither format.
Offered read(QStringView text);
// The rows of what was read from text: those the receiver cannot tune join the rows the format
// refused, as they stand in the text.
Offered fromContents(const FrequencyFile::Contents& contents, QStringView text);

// Gqrx's tags take the colours given, the others Gqrx's default grey.
QString write(FrequencyFile::Format format, const QList<Bookmark>& bookmarks,
              const QMap<QString, QString>& tagColours = {});
// Writes the file whole or not at all; throws Error, naming the file, when it cannot.
void writeFile(const QString& path, FrequencyFile::Format format, const QList<Bookmark>& bookmarks,
               const QMap<QString, QString>& tagColours = {});

} // namespace BookmarkExchange

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bookmarks/Bookmark.h"
#include "formats/FrequencyRow.h"

#include <QList>
#include <QString>

// The bookmarks on disk: one CSV file, "bookmarks.csv" in the program's settings folder, a
// bookmark a row under the header Name,Frequency,Mode,Tags,Note (hertz, the mode's short name,
// tags separated by commas).
//
// Saving writes a new file beside the old and renames it over, so a crash leaves the old file or
// the new one. A file with rows that cannot be read is renamed aside
// ("bookmarks.csv.damaged-<yyyyMMdd-HHmmss>") and the rows that could be read are saved in its
// place: nothing of it is lost, and what was wrong is reported. When there is no room for them
// (a full disk), the damaged file stays where it was and nothing is saved over it.
class BookmarkFile
{
public:
    struct Loaded
    {
        QList<Bookmark> bookmarks;
        // The rows of a damaged file that could not be read, and where the file was kept.
        QList<RejectedRow> damage;
        QString keptAs;
        // Set when the file could not be read, or kept aside with the readable rows saved in its
        // place: it is then left as it is, and nothing may be saved over it.
        QString error;

        bool damaged() const { return !damage.isEmpty() || !keptAs.isEmpty() || !error.isEmpty(); }
        // What happened, in words for the listener, row by row; empty for a file read whole.
        QString report(const QString& path) const;
        // The same in a sentence or two, naming the file.
        QString summary(const QString& path) const;
    };

    static constexpr qint64 MostBytes = 16 * 1024 * 1024;

    explicit BookmarkFile(const QString& path = defaultPath());

    static QString defaultPath();
    QString path() const { return m_path; }

    Loaded load() const;
    // Throws Error naming the file and the system's reason when it cannot be saved.
    void save(const QList<Bookmark>& bookmarks) const;

    // The file's text for these bookmarks.
    static QString text(const QList<Bookmark>& bookmarks);

private:
    QString m_path;
};

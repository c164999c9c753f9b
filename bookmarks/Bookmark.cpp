// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookmarks/Bookmark.h"

#include "formats/ModeText.h"
#include "frequency/FrequencyText.h"

#include <algorithm>

// Tidies tags, matches bookmarks against filter words and converts them to and from the rows of
// the file formats. Tags from text and from rows both pass through cleanTags; rows going out take
// the tags as they stand.
QStringList cleanTags(const QStringList& tags)
{
    QStringList clean;
    for (const QString& tag : tags) {
        for (const QString& part : tag.split(u',')) {
            const QString trimmed = part.simplified();
            // Duplicates are compared with case: "Air, air,,Air" gives "Air" and "air".
            if (!trimmed.isEmpty() && !clean.contains(trimmed))
                clean.append(trimmed);
        }
    }
    return clean;
}

QStringList tagsFromText(const QString& text)
{
    return cleanTags({text});
}

bool matchesFilter(const Bookmark& bookmark, const QString& filter)
{
    const QString megahertz = megahertzText(bookmark.hertz, 6);
    const QStringList searched{bookmark.name, bookmark.tags.join(u' '),
                               bookmark.note, ModeText::name(bookmark.mode),
                               megahertz,     QString::number(bookmark.hertz)};
    const QStringList words = filter.simplified().split(u' ', Qt::SkipEmptyParts);
    // An empty filter has no words, so all_of holds and the bookmark shows. Each word may be found
    // in a different text.
    return std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return std::any_of(searched.begin(), searched.end(),
                           [&](const QString& text) { return text.contains(word, Qt::CaseInsensitive); });
    });
}

bool sameChannel(qint64 hertz, qint64 otherHertz)
{
    // Truncates, not rounds: 7100000 and 7100099 share channel 71000, 7100100 is in the next.
    return hertz / 100 == otherHertz / 100;
}

FrequencyRow toFrequencyRow(const Bookmark& bookmark)
{
    return {std::nullopt, bookmark.name, bookmark.hertz, bookmark.mode, bookmark.tags, bookmark.note, bookmark.stereo};
}

Bookmark fromFrequencyRow(const FrequencyRow& row)
{
    return {row.name, row.hertz, row.mode, cleanTags(row.tags), row.comment, row.stereo};
}

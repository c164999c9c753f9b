// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookmarks/BookmarkFile.h"

#include "formats/CsvText.h"
#include "formats/ModeText.h"
#include "formats/TextFile.h"
#include "frequency/BandPlan.h"
#include "platform/application/Errors.h"
#include "platform/registry/HiveFile.h"

#include <QStringDecoder>

#include <algorithm>
#include <variant>

namespace {

// Loads and saves the bookmarks as CSV and rescues what it can of a damaged file. load hands the
// bytes to parse, which has parseRow turn each record into a bookmark or a reason for refusal. If
// there is any damage, load keeps the old file aside and writes the readable rows in its place; if
// that fails, it returns an error and no bookmarks. Saving and rescuing both use text, whose
// fields must stand in the order of Header, since parseRow reads them by position.
const QStringList Header{QStringLiteral("Name"), QStringLiteral("Frequency"), QStringLiteral("Mode"),
                         QStringLiteral("Tags"), QStringLiteral("Note")};
// Ten digits reach 9999999999 Hz. The length of the text is what counts, so leading zeros use it
// up too.
constexpr int MostFrequencyDigits = 10;

struct Parsed
{
    QList<Bookmark> bookmarks;
    QList<RejectedRow> damage;
};

// Gives the bookmark or, as a QString, the first reason found for refusing the row.
std::variant<Bookmark, QString> parseRow(const CsvText::Record& record)
{
    // Comes before the field count, which an unclosed quote would make misleading.
    if (!record.complete)
        return QStringLiteral("a quoted field is not closed before the end of the file");
    if (record.fields.size() != Header.size())
        return QStringLiteral("expected 5 fields, found %1").arg(record.fields.size());
    Bookmark bookmark;
    bookmark.name = record.fields.at(0);
    const QString& frequency = record.fields.at(1);
    bool ok = false;
    bookmark.hertz = BandPlan::nearestStep(frequency.toLongLong(&ok));
    // toLongLong alone would accept a sign, as in "+7100000", so each character must be a digit.
    // Empty text already fails through ok.
    if (!ok || frequency.size() > MostFrequencyDigits
        || !std::all_of(frequency.begin(), frequency.end(), [](QChar c) { return c.isDigit(); }))
        return QStringLiteral("bad number in Frequency: '%1'").arg(frequency);
    const std::optional<ModeText::ListedMode> mode = ModeText::fromListedName(record.fields.at(2));
    if (!mode)
        return QStringLiteral("unknown mode '%1'").arg(record.fields.at(2));
    bookmark.mode = mode->mode;
    bookmark.stereo = mode->stereo;
    // Tested on the frequency after nearestStep, the value the bookmark will keep.
    if (const std::optional<QString> problem = BandPlan::bandProblem(bookmark.hertz))
        return *problem;
    bookmark.tags = tagsFromText(record.fields.at(3));
    bookmark.note = record.fields.at(4);
    return bookmark;
}

Parsed parse(const QByteArray& bytes)
{
    Parsed parsed;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // Decoding goes on past bad bytes, so the rows are still read; the entry here makes load keep
    // the original file.
    if (decoder.hasError()) {
        parsed.damage.append(
            {0, {}, QStringLiteral("the file holds bytes that are not UTF-8 text (read as \uFFFD in the rows)")});
    }
    const QList<CsvText::Record> records = CsvText::read(text, u',');
    // A file saved without bookmarks still holds the header, so no records at all counts as
    // damage.
    if (records.isEmpty()) {
        parsed.damage.append({0, {}, QStringLiteral("the file is empty")});
        return parsed;
    }
    qsizetype first = 0;
    // A first row that differs from the header is reported and then parsed as a bookmark, so a
    // file that lost only its header keeps its first bookmark.
    if (records.first().fields == Header)
        first = 1;
    else
        parsed.damage.append({records.first().line, records.first().text,
                              QStringLiteral("the first row is not the header ") + Header.join(u',')});
    for (qsizetype i = first; i < records.size(); ++i) {
        const CsvText::Record& record = records.at(i);
        auto row = parseRow(record);
        if (auto* problem = std::get_if<QString>(&row))
            parsed.damage.append({record.line, record.text, *problem});
        else
            parsed.bookmarks.append(std::get<Bookmark>(std::move(row)));
    }
    return parsed;
}

} // namespace

QString BookmarkFile::Loaded::report(const QString& path) const
{
    if (!damaged())
        return {};
    // Comes first because after an error nothing was kept aside, and the text below would not
    // hold.
    if (!error.isEmpty())
        return QStringLiteral("The bookmarks in %1 cannot be read: %2. The file is left as it is, and bookmarks "
                              "cannot be saved until it is mended or moved.")
            .arg(path, error);
    QStringList lines{QStringLiteral("The bookmarks file %1 was damaged:").arg(path)};
    for (const RejectedRow& row : damage) {
        // The two-argument arg fills both places in one pass, so a "%3" inside the reason is not
        // taken for a place to fill.
        lines.append(row.line > 0 ? QStringLiteral("line %1: %2 (%3)").arg(row.line).arg(row.reason, row.text)
                                  : row.reason);
    }
    lines.append(QStringLiteral("It was kept as %1; the %2 bookmarks that could be read are in use.")
                     .arg(keptAs)
                     .arg(bookmarks.size()));
    return lines.join(u'\n');
}

QString BookmarkFile::Loaded::summary(const QString& path) const
{
    if (!damaged())
        return {};
    if (!error.isEmpty())
        return report(path);
    return QStringLiteral("The bookmarks file %1 was damaged (rows that cannot be read: %2): it was kept as %3, and "
                          "the bookmarks that could be read (%4) are in use.")
        .arg(path)
        .arg(damage.size())
        .arg(keptAs)
        .arg(bookmarks.size());
}

BookmarkFile::BookmarkFile(const QString& path)
    : m_path(path)
{
}

QString BookmarkFile::defaultPath()
{
    return HiveFile::folder() + QStringLiteral("/bookmarks.csv");
}

BookmarkFile::Loaded BookmarkFile::load() const
{
    Loaded loaded;
    const TextFile::Loaded file = TextFile::load(m_path, MostBytes);
    // A missing file is no damage: the list starts empty, without an error, and can be saved.
    if (!file.exists)
        return loaded;
    if (!file.unreadable.isEmpty()) {
        loaded.error = file.unreadable;
        return loaded;
    }
    Parsed parsed;
    // A file over MostBytes is not parsed. It counts as damaged with no readable rows, so it is
    // kept aside and replaced by the header alone.
    if (!file.oversize.isEmpty())
        parsed.damage.append({0, {}, file.oversize});
    else
        parsed = parse(file.bytes);
    loaded.bookmarks = std::move(parsed.bookmarks);
    loaded.damage = std::move(parsed.damage);
    // An undamaged file is only read, never rewritten here.
    if (loaded.damage.isEmpty())
        return loaded;

    try {
        loaded.keptAs = TextFile::keepAsideAndReplace(m_path, text(loaded.bookmarks).toUtf8());
    } catch (const Error& error) {
        loaded.error = QStringLiteral("it is damaged and cannot be kept aside with the readable rows saved in its "
                                      "place: %1")
                           .arg(error.message());
        // The damaged file is still in place, so the rows are dropped rather than used as if they
        // were the whole list; error tells the caller not to save.
        loaded.bookmarks.clear();
    }
    return loaded;
}

void BookmarkFile::save(const QList<Bookmark>& bookmarks) const
{
    try {
        TextFile::replace(m_path, text(bookmarks).toUtf8());
    } catch (const Error& error) {
        throw Error(QStringLiteral("The bookmarks cannot be saved in %1: %2").arg(m_path, error.message()));
    }
}

QString BookmarkFile::text(const QList<Bookmark>& bookmarks)
{
    QString text = CsvText::line(Header, u',');
    for (const Bookmark& bookmark : bookmarks) {
        // The tags become one field, "Marine,Weather", which tagsFromText splits again on loading.
        text += CsvText::line({bookmark.name, QString::number(bookmark.hertz), ModeText::listedName({bookmark.mode, bookmark.stereo}),
                               bookmark.tags.join(u','), bookmark.note},
                              u',');
    }
    return text;
}

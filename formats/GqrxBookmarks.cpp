// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/GqrxBookmarks.h"

#include "formats/TextLines.h"
#include "frequency/BandPlan.h"

#include <QSet>

#include <algorithm>
#include <variant>

namespace GqrxBookmarks {

namespace {

// Reads and writes Gqrx's bookmarks text, which has two parts: tag names with their colours, then
// bookmarks that refer to tags by name. Reading goes line by line with one flag for the part it is
// in, and the flag only ever moves from tags to bookmarks. Lines that fit neither part are refused
// with their line number. Writing collects the tags from the rows first, as they must stand above
// the bookmarks.
const QString DefaultColour = QStringLiteral("#c0c0c0");
constexpr int BookmarkFields = 5;
constexpr int TagFields = 2;

// Gqrx's demodulators that this receiver has, as the nearest mode it has.
struct ModeMatch
{
    const char* gqrx;
    TReceiverMode mode;
    bool stereo = false;
};
// Several names share one mode, so some do not survive reading and writing: "AM-Sync" goes back
// out as "AM" and "CW-L" as "CW-U". Only the stereo form of wide FM is remembered, through its
// flag.
constexpr ModeMatch modesRead[] = {
    {"AM", rmAM},          {"AM-Sync", rmAM}, {"Narrow FM", rmFMN}, {"WFM (mono)", rmFMW}, {"WFM (stereo)", rmFMW, true},
    {"WFM (oirt)", rmFMW}, {"LSB", rmLSB},    {"USB", rmUSB},       {"CW-L", rmCW},        {"CW-U", rmCW},
};

// Gqrx's name for a mode and its normal filter width there.
struct GqrxMode
{
    QString name;
    int bandwidth;
};

// The stereo flag counts for wide FM alone and is ignored in every other mode.
GqrxMode gqrxMode(TReceiverMode mode, bool stereo)
{
    switch (mode) {
    case rmAM:
        return {QStringLiteral("AM"), 10'000};
    case rmFMW:
        // The receiver's wide FM is mono; stereo only where the row came in as stereo.
        return {stereo ? QStringLiteral("WFM (stereo)") : QStringLiteral("WFM (mono)"), 160'000};
    case rmFMN:
        return {QStringLiteral("Narrow FM"), 10'000};
    case rmLSB:
        return {QStringLiteral("LSB"), 2'700};
    case rmCW:
        return {QStringLiteral("CW-U"), 500};
    case rmSSB:
    case rmUSB:
    case rmPowerOff:
        break;
    }
    // The receiver's single-sideband setting is upper sideband.
    return {QStringLiteral("USB"), 2'700};
}

bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Frequencies of more digits than this are no radio's.
constexpr int MostFrequencyDigits = 15;

// Gives the row or the reason for refusing it. The bandwidth must be there to make five fields but
// is not read or kept; write() puts the mode's normal width in its place.
std::variant<FrequencyRow, QString> readBookmark(const QList<QStringView>& fields)
{
    if (fields.size() != BookmarkFields) {
        return QStringLiteral("expected 5 fields separated by ';' (frequency, name, modulation, bandwidth, tags), "
                              "found %1")
            .arg(fields.size());
    }
    FrequencyRow row;
    const QStringView frequency = fields.at(0).trimmed();
    if (!allDigits(frequency) || frequency.size() > MostFrequencyDigits)
        return QStringLiteral("bad number in Frequency: '%1'").arg(frequency);
    // Fifteen digits always fit a qint64, so the conversion cannot overflow once the length has
    // been checked.
    row.hertz = BandPlan::nearestStep(frequency.toLongLong());
    const QStringView modulation = fields.at(2).trimmed();
    // Capitals are ignored, so "narrow fm" is read as "Narrow FM".
    const auto match = std::find_if(std::begin(modesRead), std::end(modesRead), [&](const ModeMatch& known) {
        return modulation.compare(QLatin1String(known.gqrx), Qt::CaseInsensitive) == 0;
    });
    if (match == std::end(modesRead))
        return QStringLiteral("unknown mode '%1'").arg(modulation);
    row.mode = match->mode;
    row.stereo = match->stereo;
    if (const std::optional<QString> problem = BandPlan::bandProblem(row.hertz))
        return *problem;
    row.name = fields.at(1).trimmed().toString();
    // Blank and repeated tags are dropped. The Untagged marker is dropped too, so that a row
    // without tags has an empty list; write() puts the marker back.
    for (QStringView tag : fields.at(4).tokenize(u',')) {
        tag = tag.trimmed();
        if (!tag.isEmpty() && tag != Untagged && !row.tags.contains(tag))
            row.tags.append(tag.toString());
    }
    return row;
}

// The format has no quoting, so a character that would break a line apart is replaced by a space:
// a name "A;B" written as it is would make six fields, and readBookmark() would refuse the line.
QString clean(QString text, QStringView unwanted)
{
    for (QChar c : unwanted)
        text.replace(c, u' ');
    return text.trimmed();
}

QString nameText(const QString& name)
{
    return clean(name, u";\r\n");
}

// A comma has to go as well, since it separates tags within the last field: "news,local" becomes
// the one tag "news local" instead of two.
QString tagText(const QString& tag)
{
    return clean(tag, u";,\r\n");
}

} // namespace

Contents read(QStringView text)
{
    Contents contents;
    bool inTags = true;
    int lineNumber = 0;
    for (QStringView line : TextLines::split(text)) {
        // Counted before anything is skipped, so that blank lines and comments keep the numbers in
        // step with the file.
        ++lineNumber;
        const QStringView trimmed = line.trimmed();
        const QList<QStringView> fields = trimmed.split(u';');
        // The order of these tests matters: the bookmarks' heading begins with '#' too, and would
        // be skipped as a plain comment if it were not looked for first.
        if (inTags) {
            // The tags end at the first blank line; a file without that line still has its
            // bookmarks' heading or its first bookmark.
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("# Frequency"))) {
                inTags = false;
                continue;
            }
            if (trimmed.startsWith(u'#'))
                continue;
            // In this part the number of fields tells the lines apart: two make a tag and its
            // colour, five make a bookmark. A tag listed twice keeps its last colour.
            if (fields.size() == TagFields) {
                contents.tagColours.insert(fields.at(0).trimmed().toString(), fields.at(1).trimmed().toString());
                continue;
            }
            if (fields.size() != BookmarkFields) {
                contents.import.rejected.append(
                    {lineNumber, line.toString(), QStringLiteral("expected a tag name and a colour separated by ';'")});
                continue;
            }
            // There is no continue here: this line is itself the first bookmark and goes on to be
            // read below.
            inTags = false;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        auto row = readBookmark(fields);
        if (auto* problem = std::get_if<QString>(&row))
            contents.import.rejected.append({lineNumber, line.toString(), *problem});
        else
            contents.import.rows.append({lineNumber, std::get<FrequencyRow>(std::move(row))});
    }
    return contents;
}

// The tag list is made from the rows alone. A colour given for a tag that no row uses is not
// written, and a tag without a given colour gets DefaultColour.
QString write(const QList<FrequencyRow>& rows, const QMap<QString, QString>& tagColours)
{
    QSet<QString> used;
    for (const FrequencyRow& row : rows) {
        if (row.tags.isEmpty())
            used.insert(Untagged);
        // Tags are collected in their cleaned form, the same form the rows below are written with,
        // so that both parts name them alike.
        for (const QString& tag : row.tags)
            used.insert(tagText(tag));
    }
    used.remove(QString());
    QStringList tags(used.begin(), used.end());
    // A QSet has no fixed order; sorting makes the same rows give the same text each time.
    std::sort(tags.begin(), tags.end());

    // read() and FrequencyFile know the file by how its headings begin. The padding is only for
    // the eye: leftJustified() does not cut longer text, and reading trims the fields.
    QString text = QStringLiteral("# Tag name").leftJustified(20) + QStringLiteral(";  color\n");
    for (const QString& tag : std::as_const(tags))
        text += tag.leftJustified(20) + QStringLiteral("; ") + tagColours.value(tag, DefaultColour) + u'\n';
    // This blank line is what ends the tags when the text is read.
    text += u'\n';
    text += QStringLiteral("# Frequency").leftJustified(12) + QStringLiteral("; ")
        + QStringLiteral("Name").leftJustified(25) + QStringLiteral("; ")
        + QStringLiteral("Modulation").leftJustified(20) + QStringLiteral("; ")
        + QStringLiteral("Bandwidth").rightJustified(10) + QStringLiteral("; Tags\n");
    for (const FrequencyRow& row : rows) {
        const GqrxMode mode = gqrxMode(row.mode, row.stereo);
        QStringList rowTags;
        for (const QString& tag : row.tags) {
            // Cleaning can leave a tag empty, as with ";", and such a tag is left out.
            if (const QString written = tagText(tag); !written.isEmpty())
                rowTags.append(written);
        }
        if (rowTags.isEmpty())
            rowTags.append(Untagged);
        // The field order must match what readBookmark() takes by position: frequency, name,
        // modulation, bandwidth, tags. The frequency is in whole hertz, so 146520000 is written
        // with three spaces before it to fill its 12 places.
        text += QString::number(row.hertz).rightJustified(12) + QStringLiteral("; ")
            + nameText(row.name).leftJustified(25) + QStringLiteral("; ") + mode.name.leftJustified(20)
            + QStringLiteral("; ") + QString::number(mode.bandwidth).rightJustified(10) + QStringLiteral("; ")
            + rowTags.join(u',') + u'\n';
    }
    return text;
}

} // namespace GqrxBookmarks

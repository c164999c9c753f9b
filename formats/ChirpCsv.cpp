// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ChirpCsv.h"

#include "formats/CsvText.h"
#include "formats/TextLines.h"
#include "frequency/BandPlan.h"
#include "frequency/FrequencyText.h"

#include <QSet>

#include <algorithm>
#include <variant>

namespace ChirpCsv {

namespace {

// Turns CHIRP's CSV text into frequency rows and back. Reading first settles the separator from
// the header line, then has CsvText split the text into records; the first record that is no
// comment becomes the header that a RowReader is built on, and that reader turns each later record
// into a row or a reason for refusing it. A bad row never stops the reading; a bad header does.
// Writing goes the other way with a fixed set of columns, always separated by commas.
const QString LocationColumn = QStringLiteral("Location");
const QString NameColumn = QStringLiteral("Name");
const QString FrequencyColumn = QStringLiteral("Frequency");
const QString ModeColumn = QStringLiteral("Mode");
const QString CommentColumn = QStringLiteral("Comment");

// Tied to FractionDigits: six decimals of a megahertz are exactly single hertz, so the digits
// after the point, padded to six, can be added as hertz without floating point.
constexpr qint64 HertzPerMegahertz = 1'000'000;
constexpr int FractionDigits = 6;
// Above a thousand terahertz a number is no frequency any radio has; it also keeps the
// conversion to hertz far from overflowing.
constexpr int MostMegahertzDigits = 9;

// CHIRP's modes that this receiver can receive, as the nearest mode it has.
struct ModeMatch
{
    const char* chirp;
    TReceiverMode mode;
};
// Several of CHIRP's names share one mode here, so a file read and written again may change its
// mode names: "CWR" is read as rmCW, which chirpMode() writes as "CW".
constexpr ModeMatch modesRead[] = {
    {"WFM", rmFMW}, {"FM", rmFMN}, {"NFM", rmFMN}, {"AM", rmAM},  {"NAM", rmAM},  {"USB", rmUSB},
    {"LSB", rmLSB}, {"CW", rmCW},  {"CWR", rmCW},  {"NCW", rmCW}, {"NCWR", rmCW},
};

// For each mode named in a case, the text returned is one that modesRead gives back as the same
// mode. rmSSB and rmPowerOff come back as rmUSB.
QString chirpMode(TReceiverMode mode)
{
    switch (mode) {
    case rmAM:
        return QStringLiteral("AM");
    case rmFMW:
        return QStringLiteral("WFM");
    case rmFMN:
        return QStringLiteral("FM");
    case rmLSB:
        return QStringLiteral("LSB");
    case rmCW:
        return QStringLiteral("CW");
    case rmSSB:
    case rmUSB:
    case rmPowerOff:
        break;
    }
    // The receiver's single-sideband setting is upper sideband.
    return QStringLiteral("USB");
}

// False for empty text, so callers that allow an empty part must test for that first. A sign, a
// space or a point also makes it false, which toInt() or toLongLong() alone would not guarantee.
bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// "146.52", "146,52" where the comma is the decimal point, "146.52 MHz" and "500 kHz", as CHIRP
// reads them: at most six decimals; at the receiver's nearest 100 Hz step (PMR446's 446.00625 is
// 446.0063).
std::optional<qint64> hertzFromText(QStringView text, QChar decimalPoint)
{
    text = text.trimmed();
    // Kilohertz are taken as whole numbers only: "500 kHz" gives 500000, while "500.5 kHz" is
    // refused.
    if (text.endsWith(QLatin1String(" kHz"))) {
        const QStringView kilohertz = text.chopped(4).trimmed();
        if (!allDigits(kilohertz) || kilohertz.size() > MostMegahertzDigits)
            return std::nullopt;
        // No rounding is needed here, as a whole number of kilohertz is already a multiple of 100
        // Hz. At most nine digits times 1000 stays far inside qint64.
        return kilohertz.toLongLong() * 1000;
    }
    if (text.endsWith(QLatin1String(" MHz")))
        text = text.chopped(4).trimmed();
    const qsizetype point = text.indexOf(decimalPoint);
    // Either side of the point may be empty, but not both: "146." and ".5" are read, "." alone is
    // refused. A second point ends up in the fraction and fails allDigits().
    const QStringView whole = point < 0 ? text : text.first(point);
    const QStringView fraction = point < 0 ? QStringView() : text.sliced(point + 1);
    if ((!whole.isEmpty() && !allDigits(whole)) || whole.size() > MostMegahertzDigits)
        return std::nullopt;
    if ((!fraction.isEmpty() && !allDigits(fraction)) || fraction.size() > FractionDigits)
        return std::nullopt;
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    const qint64 megahertz = whole.isEmpty() ? 0 : whole.toLongLong();
    // Padding on the right gives each digit its place value: "52" becomes "520000", so "146.52" is
    // 146000000 + 520000 = 146520000 Hz. Without it the 52 would count as 52 Hz.
    const qint64 part = fraction.isEmpty() ? 0 : fraction.toString().leftJustified(FractionDigits, u'0').toLongLong();
    return BandPlan::nearestStep(megahertz * HertzPerMegahertz + part);
}

// Asking for the first field needs no check, since CsvText gives every record at least one field,
// if only an empty one.
bool isComment(const CsvText::Record& record)
{
    return record.fields.first().trimmed().startsWith(u'#');
}

// The separator of the first line that is no comment: CHIRP's header names its columns with it.
QChar separatorOf(QStringView text)
{
    for (QStringView line : TextLines::split(text)) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // A comma anywhere in the line wins, so ';' is chosen only for a header such as
        // "Location;Name;Frequency" with no comma in it.
        return !trimmed.contains(u',') && trimmed.contains(u';') ? u';' : u',';
    }
    return u',';
}

class RowReader
{
public:
    // The header's names must come already trimmed, because columns are looked up by exact match.
    // The separator also decides the decimal point: a comma cannot do both jobs in unquoted
    // fields.
    RowReader(const QStringList& header, QChar separator)
        : m_header(header),
          m_decimalPoint(separator == u';' ? u',' : u'.')
    {
    }

    // The row, or why it cannot be used.
    std::variant<FrequencyRow, QString> read(const CsvText::Record& record) const
    {
        // Checked before any field is used: an unclosed quote has swallowed the rest of the text,
        // so the fields may hold several rows run together.
        if (!record.complete)
            return QStringLiteral("a quoted field is not closed before the end of the file");
        FrequencyRow row;
        const QString location = value(record, LocationColumn).trimmed();
        bool ok = false;
        // toInt() refuses blank text and numbers too large for an int; allDigits() then refuses
        // what toInt() lets through, such as "+5".
        const int number = location.toInt(&ok);
        if (!ok || number < 0 || !allDigits(location))
            return badNumber(LocationColumn, location);
        row.location = number;
        // Left untrimmed, so that a refusal quotes the field as the file had it; hertzFromText()
        // trims for itself.
        const QString frequency = value(record, FrequencyColumn);
        const std::optional<qint64> hertz = hertzFromText(frequency, m_decimalPoint);
        if (!hertz)
            return badNumber(FrequencyColumn, frequency);
        row.hertz = *hertz;
        // A file without the column has CHIRP's default mode.
        const QString mode = m_header.contains(ModeColumn) ? value(record, ModeColumn).trimmed() : QStringLiteral("FM");
        // The match is exact, capitals included. The default mode covers only a missing column: a
        // blank field in a Mode column that exists is refused as an unknown mode.
        const auto match = std::find_if(std::begin(modesRead), std::end(modesRead),
                                        [&](const ModeMatch& known) { return mode == QLatin1String(known.chirp); });
        if (match == std::end(modesRead))
            return QStringLiteral("unknown mode '%1'").arg(mode);
        row.mode = match->mode;
        // Tested on the rounded frequency, since that is the one the row carries.
        if (const std::optional<QString> problem = BandPlan::bandProblem(row.hertz))
            return *problem;
        row.name = value(record, NameColumn);
        row.comment = value(record, CommentColumn);
        return row;
    }

private:
    // The row's field in that column; blank when the column or the field is missing, as when a
    // spreadsheet left off empty fields at the end of a row.
    QString value(const CsvText::Record& record, const QString& column) const
    {
        // Gives the first column if the header names one twice, and -1 if it names none.
        const qsizetype index = m_header.indexOf(column);
        return index >= 0 && index < record.fields.size() ? record.fields.at(index) : QString();
    }

    static QString badNumber(const QString& column, const QString& text)
    {
        return QStringLiteral("bad number in %1: '%2'").arg(column, text);
    }

    QStringList m_header;
    QChar m_decimalPoint;
};

} // namespace

// The order here and the order of the fields that write() puts in each line must stay the same, 17
// of each; nothing checks one against the other.
const QStringList& columns()
{
    static const QStringList names{
        LocationColumn,
        NameColumn,
        FrequencyColumn,
        QStringLiteral("Duplex"),
        QStringLiteral("Offset"),
        QStringLiteral("Tone"),
        QStringLiteral("rToneFreq"),
        QStringLiteral("cToneFreq"),
        QStringLiteral("DtcsCode"),
        QStringLiteral("DtcsPolarity"),
        ModeColumn,
        QStringLiteral("TStep"),
        QStringLiteral("Skip"),
        CommentColumn,
        QStringLiteral("URCALL"),
        QStringLiteral("RPT1CALL"),
        QStringLiteral("RPT2CALL"),
    };
    return names;
}

FrequencyImport read(QStringView text)
{
    const QChar separator = separatorOf(text);
    FrequencyImport result;
    std::optional<RowReader> reader;
    for (const CsvText::Record& record : CsvText::read(text, separator)) {
        if (isComment(record))
            continue;
        // Only the first record that is no comment can be the header. Until it has been accepted
        // there is no reader, and so no row can be read.
        if (!reader) {
            QStringList header;
            for (const QString& name : record.fields)
                header.append(name.trimmed());
            if (!header.contains(LocationColumn) || !header.contains(FrequencyColumn)) {
                result.error = QStringLiteral("This is not a CHIRP CSV file: its first row does not name the "
                                              "Location and Frequency columns.");
                return result;
            }
            reader.emplace(header, separator);
            continue;
        }
        auto row = reader->read(record);
        if (auto* problem = std::get_if<QString>(&row))
            result.rejected.append({record.line, record.text, *problem});
        else
            result.rows.append({record.line, std::get<FrequencyRow>(std::move(row))});
    }
    // Reached without a reader when the text is empty or holds nothing but blank lines and
    // comments.
    if (!reader)
        result.error = QStringLiteral("This is not a CHIRP CSV file: it has no header row.");
    return result;
}

QString write(const QList<FrequencyRow>& rows)
{
    // All given locations are gathered before any is handed out, so that a free number cannot
    // collide with one a later row brings. Rows with no location, 1, none and 3 are written as 2,
    // 1, 4 and 3.
    QSet<int> taken;
    for (const FrequencyRow& row : rows) {
        if (row.location)
            taken.insert(*row.location);
    }
    int nextFree = 1;
    QString text = CsvText::line(columns(), u',');
    for (const FrequencyRow& row : rows) {
        int location = 0;
        if (row.location) {
            location = *row.location;
        } else {
            while (taken.contains(nextFree))
                ++nextFree;
            // Moving on past the number just used keeps it from being handed out twice, so it need
            // not be added to the set.
            location = nextFree++;
        }
        // The fields stand in the order of columns(). Six decimals write every hertz, so the
        // frequency is not rounded on its way out.
        text += CsvText::line({QString::number(location), row.name, megahertzText(row.hertz, FractionDigits), QString(),
                               QStringLiteral("0.000000"), QString(), QStringLiteral("88.5"), QStringLiteral("88.5"),
                               QStringLiteral("023"), QStringLiteral("NN"), chirpMode(row.mode), QStringLiteral("5.00"),
                               QString(), row.comment, QString(), QString(), QString()},
                              u',');
    }
    return text;
}

} // namespace ChirpCsv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/ListeningRow.h"

#include "formats/ModeText.h"
#include "frequency/BandPlan.h"

#include <algorithm>

namespace ListeningCsv {

namespace {

// Turns one rest into the text fields of a CSV row and reads such fields back. fields() and row()
// share one column order, the header's. row() checks the number of fields, then each field in
// turn; the first bad one puts its reason in *problem and ends the reading with no row, while a
// good row leaves *problem untouched.
bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Frequencies and rests of more digits than this are no radio's and no listener's.
constexpr int MostDigits = 12;

} // namespace

const QStringList& header()
{
    // Recordings comes last, so the older header is a prefix of this one and a row can be cut to
    // its first five fields.
    static const QStringList names = headerWithoutRecordings() + QStringList{QStringLiteral("Recordings")};
    return names;
}

const QStringList& headerWithoutRecordings()
{
    static const QStringList names{QStringLiteral("Start"), QStringLiteral("Hertz"), QStringLiteral("Mode"),
                                   QStringLiteral("Seconds"), QStringLiteral("Bookmark")};
    return names;
}

QStringList fields(const ListeningRow& row)
{
    return {timeText(row.start), QString::number(row.hertz), row.mode ? ModeText::name(*row.mode) : QString(),
            secondsText(row.restMs), row.bookmark, row.recordings.join(u'\n')};
}

std::optional<ListeningRow> row(const QStringList& fields, QString* problem)
{
    const auto fail = [&](const QString& why) -> std::optional<ListeningRow> {
        *problem = why;
        return std::nullopt;
    };
    if (fields.size() != header().size() && fields.size() != headerWithoutRecordings().size())
        return fail(QStringLiteral("expected 6 fields (5 in a log without recordings), found %1").arg(fields.size()));
    ListeningRow row;
    row.start = QDateTime::fromString(fields.at(0), Qt::ISODate);
    if (!row.start.isValid())
        return fail(QStringLiteral("bad time in Start: '%1'").arg(fields.at(0)));
    if (!allDigits(fields.at(1)) || fields.at(1).size() > MostDigits)
        return fail(QStringLiteral("bad number in Hertz: '%1'").arg(fields.at(1)));
    // At most 12 digits got this far, so the conversion cannot overflow.
    row.hertz = fields.at(1).toLongLong();
    if (const std::optional<QString> outside = BandPlan::bandProblem(row.hertz))
        return fail(*outside);
    if (!fields.at(2).isEmpty()) {
        row.mode = ModeText::fromName(fields.at(2));
        if (!row.mode)
            return fail(QStringLiteral("unknown mode '%1'").arg(fields.at(2)));
    }
    const QString& seconds = fields.at(3);
    const qsizetype point = seconds.indexOf(u'.');
    const QString whole = point < 0 ? seconds : seconds.first(point);
    const QString tenths = point < 0 ? QString() : seconds.sliced(point + 1);
    // "3" and "3.4" pass; "3.", ".4" and "3.45" do not.
    if (!allDigits(whole) || whole.size() > MostDigits || (point >= 0 && (tenths.size() != 1 || !allDigits(tenths))))
        return fail(QStringLiteral("bad number in Seconds: '%1'").arg(seconds));
    // "3.4" gives 3 * 1000 + 4 * 100 = 3400 ms.
    row.restMs = whole.toLongLong() * 1000 + (tenths.isEmpty() ? 0 : tenths.toLongLong() * 100);
    row.bookmark = fields.at(4);
    // Splitting an empty text would give one empty path instead of none.
    if (fields.size() > 5 && !fields.at(5).isEmpty())
        row.recordings = fields.at(5).split(u'\n');
    return row;
}

QString timeText(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    // Qt::ISODate writes no offset for a plain local time, so the time is first given its offset
    // explicitly.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

QString secondsText(qint64 ms)
{
    // Cut, not rounded: 3460 ms is written as "3.4" and reads back as 3400.
    return QStringLiteral("%1.%2").arg(ms / 1000).arg(ms % 1000 / 100);
}

} // namespace ListeningCsv

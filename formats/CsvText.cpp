// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/CsvText.h"

#include "formats/TextLines.h"

namespace CsvText {

namespace {

// Splits separated text into records, and builds fields and lines that split back into the same
// values. One Reader walks the text once, character by character, its position and line number
// carried from record to record, so each record knows the line it began on. Malformed quoting is
// never an error here: the text is kept, and only a quote left open at the end marks its record
// incomplete.
constexpr QChar Quote = u'"';
constexpr QChar ByteOrderMark = QChar(0xFEFF);

// Reads the records one at a time; a quoted field runs on over line ends until its closing quote.
class Reader
{
public:
    Reader(QStringView text, QChar separator)
        : m_text(text),
          m_separator(separator)
    {
        // Left in place, the mark would become part of the first field, and a header's first
        // column would not be found by its name.
        if (m_text.startsWith(ByteOrderMark))
            m_text = m_text.sliced(1);
    }

    QList<Record> records()
    {
        QList<Record> result;
        while (m_at < m_text.size()) {
            Record record = next();
            // A line of spaces or an empty pair of quotes counts as blank, but a line of
            // separators alone does not, as it has several fields. A record with an open quote is
            // kept even when empty, so that the caller can report it.
            const bool blank = record.fields.size() == 1 && record.fields.first().trimmed().isEmpty();
            if (!blank || !record.complete)
                result.append(std::move(record));
        }
        return result;
    }

private:
    // Must be called with text left to read; it then always moves forward by at least one
    // character, which is what ends the loop in records().
    Record next()
    {
        Record record;
        record.line = m_line;
        const qsizetype start = m_at;
        QString field;
        bool quoted = false;
        bool endOfRecord = false;
        while (m_at < m_text.size() && !endOfRecord) {
            const QChar c = m_text.at(m_at);
            if (quoted) {
                // A doubled quote has to be looked for before a closing one, or its first half
                // would end the field. The input "say ""hi""" in full quotes thus gives say "hi".
                if (c == Quote && m_at + 1 < m_text.size() && m_text.at(m_at + 1) == Quote) {
                    field += Quote;
                    m_at += 2;
                    continue;
                }
                if (c == Quote)
                    quoted = false;
                else
                    field += c;
                // A CR LF inside a quoted field is one line end, kept as it stands.
                if (TextLines::endAt(m_text, m_at) == 1)
                    ++m_line;
                // Steps over one character even at a CR LF, so that its LF is met by itself and
                // the pair is counted once.
                ++m_at;
                continue;
            }
            if (c == Quote && field.isEmpty()) {
                quoted = true;
            } else if (c == m_separator) {
                // Emptying the field matters beyond the next value: a quote opens a quoted field
                // only while the field is empty.
                record.fields.append(std::exchange(field, {}));
            } else if (const qsizetype lineEnd = TextLines::endAt(m_text, m_at); lineEnd > 0) {
                record.text = m_text.sliced(start, m_at - start).toString();
                m_at += lineEnd;
                ++m_line;
                endOfRecord = true;
                continue;
            } else {
                // A quote inside an unquoted field, or text after a closing quote, is taken as
                // it stands, as spreadsheets and Python's reader do.
                field += c;
            }
            ++m_at;
        }
        if (!endOfRecord)
            record.text = m_text.sliced(start).toString();
        // The last field has no separator after it and is added here, so "a,b," gives three
        // fields, the last one empty.
        record.fields.append(field);
        record.complete = !quoted;
        return record;
    }

    QStringView m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
};

} // namespace

QList<Record> read(QStringView text, QChar separator)
{
    return Reader(text, separator).records();
}

// With ',' as the separator, the value 5" pipe is written as "5"" pipe", which read() turns back
// into the same value.
QString field(const QString& value, QChar separator)
{
    const bool needsQuotes = value.contains(separator) || value.contains(Quote) || value.contains(u'\n')
        || value.contains(u'\r') || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needsQuotes)
        return value;
    QString quoted = value;
    quoted.replace(Quote, QStringLiteral("\"\""));
    return Quote + quoted + Quote;
}

QString line(const QStringList& fields, QChar separator)
{
    QString text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += separator;
        text += field(fields.at(i), separator);
    }
    return text + QStringLiteral("\r\n");
}

} // namespace CsvText

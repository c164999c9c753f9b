// SPDX-License-Identifier: GPL-3.0-or-later
// Reading hive text line by line: what cannot be read is skipped, the rest is kept.

#include "platform/registry/HiveText.h"
#include "platform/registry/HiveTextSyntax.h"

#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <optional>

using namespace HiveTextSyntax;

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Empty text counts as false, so "hex():" is refused instead of passing as a type without digits.
bool allHexDigits(QStringView text)
{
    for (QChar c : text) {
        if (!isHexDigit(c))
            return false;
    }
    return !text.isEmpty();
}

// Reads a quoted string starting at text[pos] == '"'; pos ends just past the closing quote.
std::optional<QString> readQuoted(QStringView text, qsizetype& pos)
{
    QString result;
    ++pos;
    while (pos < text.size()) {
        // Plain runs are copied whole: a long string is one append, not one per character.
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'"' && text[end] != u'\\')
            ++end;
        result += text.sliced(pos, end - pos);
        pos = end;
        if (pos >= text.size())
            break;
        // Steps past the quote or the backslash that ended the run. For a\"b the run "a" is
        // copied, the backslash is passed, the quote is appended below, and the loop goes on with
        // "b".
        if (text[pos++] == u'"')
            return result;
        // Only a backslash and a quote may be escaped. Any other pair, or a backslash at the very
        // end, fails the whole string, so a path typed with single backslashes is refused rather
        // than altered.
        if (pos >= text.size() || (text[pos] != u'\\' && text[pos] != u'"'))
            return std::nullopt;
        result += text[pos++];
    }
    return std::nullopt;
}

// "hex:" or "hex(N):" followed by comma-separated byte pairs, continuation breaks removed.
bool isRawHex(QStringView raw)
{
    if (!raw.startsWith(HexPrefix, Qt::CaseInsensitive))
        return false;
    qsizetype pos = HexPrefix.size();
    if (pos < raw.size() && raw[pos] == u'(') {
        const qsizetype close = raw.indexOf(u')', pos);
        if (close < 0 || !allHexDigits(raw.sliced(pos + 1, close - pos - 1)))
            return false;
        pos = close + 1;
    }
    if (pos >= raw.size() || raw[pos] != u':')
        return false;
    const QStringView bytes = raw.sliced(pos + 1);
    // A value with no bytes is valid: "hex:" ends here.
    if (bytes.isEmpty())
        return true;
    // Empty pieces are kept by the split, so a trailing or doubled comma yields a piece of size 0
    // and the value is refused: "01,02" passes, "01," does not.
    for (QStringView pair : bytes.tokenize(u',')) {
        if (pair.size() != 2 || !allHexDigits(pair))
            return false;
    }
    return true;
}

QStringView skipBlanks(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
    return text.sliced(pos);
}

// The file's lines as text; a line that is not UTF-8 is marked, its text kept only to tell a key
// line.
struct Lines
{
    QString text; // the whole file, when it decodes
    QStringList pieces; // else each line on its own
    // These view the characters of text or of pieces, so neither may be changed while the views
    // are in use.
    QList<QStringView> views;
    QList<bool> undecodable;
};

// Decodes the whole file at once, and only when that fails decodes each line by itself, so that
// one bad byte costs one line and not the file. Both ways must split alike, since the position in
// views gives the reported line number.
void decodeLines(const QByteArray& bytes, Lines& lines)
{
    // Stateless makes a sequence cut off at the end of the input an error, instead of holding it
    // back for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    lines.text = decoder.decode(bytes);
    lines.views.reserve(bytes.count('\n') + 1);
    if (!decoder.hasError()) {
        for (QStringView line : QStringView(lines.text).tokenize(u'\n'))
            lines.views.append(line);
        // The added entries are false: every line decoded.
        lines.undecodable.resize(lines.views.size());
        return;
    }
    lines.text.clear();
    qsizetype start = 0;
    // The end itself is a valid start, so whatever follows the last line break counts as a line,
    // even when empty. "a\n" gives "a" and then "", just as the split above does.
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = lineDecoder.decode(QByteArrayView(bytes).sliced(start, end - start));
        lines.undecodable.append(lineDecoder.hasError());
        lines.pieces.append(std::move(decoded));
        start = end + 1;
    }
    for (const QString& piece : lines.pieces)
        lines.views.append(piece);
}

// Walks the lines once and builds the hive as it goes. The next-line index is shared:
// joinContinuedLines moves it past the lines it takes, so parse() does not meet them again. The
// lines are held by reference and must outlive the parser, and parse() moves the result out, so a
// parser serves for one call.
class Parser
{
public:
    Parser(const Lines& lines, const QString& rootName)
        : m_lines(lines),
          m_rootName(rootName)
    {
    }

    ParsedHive parse()
    {
        while (m_next < m_lines.views.size()) {
            const qsizetype index = m_next++;
            QStringView line = m_lines.views[index].trimmed();
            // The mark is not white space, so blanks behind it survive the first trim and need a
            // second one.
            if (index == 0 && line.startsWith(QChar::ByteOrderMark))
                line = line.sliced(1).trimmed();
            // Comes before the test for comments, so a comment that is not UTF-8 is reported too.
            if (m_lines.undecodable[index]) {
                skipUndecodable(index, line);
                continue;
            }
            // Header lines are passed over wherever they stand, not just at the top, but must
            // match exactly, case included.
            if (line.isEmpty() || line.startsWith(u';') || line == Header4 || line == Header5)
                continue;
            if (line.contains(QChar(0)))
                skip(index, QStringLiteral("it holds a NUL byte"));
            else if (line.startsWith(u'['))
                readSection(index, line);
            else if (line.startsWith(u'"') || line.startsWith(u'@'))
                readValue(index, line);
            else
                skip(index, QStringLiteral("it is neither a [key] nor a \"name\"=value line"));
        }
        // A file of blank lines and comments has nothing skipped and so counts as readable, as
        // does one with a single good section among junk.
        m_result.unreadable = !m_result.skipped.isEmpty() && !m_readSomething;
        return std::move(m_result);
    }

private:
    void skip(qsizetype index, const QString& reason) { m_result.skipped.append({int(index + 1), reason}); }

    void skipUndecodable(qsizetype index, QStringView line)
    {
        if (!line.startsWith(u'['))
            return skip(index, QStringLiteral("it is not UTF-8 text"));
        // The values under it would otherwise land in the key before it.
        m_current = nullptr;
        m_inSkippedSection = true;
        skip(index, QStringLiteral("the key line is not UTF-8 text, so its values are skipped too"));
    }

    void readSection(qsizetype index, QStringView line)
    {
        m_current = nullptr;
        // Assume failure first: each early return below then leaves the section's values without a
        // key, and only the end of the method undoes this.
        m_inSkippedSection = true;
        if (!line.endsWith(u']') || line.size() < 2)
            return skip(index, QStringLiteral("the key line lacks its closing ], so its values are skipped too"));
        const QStringView inner = line.sliced(1, line.size() - 2);
        // "HKEY_CURRENT_USER\SOFTWARE\A" splits into the root and the path "SOFTWARE\A". Without a
        // backslash the path is empty and means the root key itself.
        const qsizetype separator = inner.indexOf(u'\\');
        const QStringView root = separator < 0 ? inner : inner.left(separator);
        if (root.compare(m_rootName, Qt::CaseInsensitive) != 0)
            return skip(index,
                        QStringLiteral("the key is not under %1, so its values are skipped too").arg(m_rootName));
        const QStringView path = separator < 0 ? QStringView() : inner.sliced(separator + 1);
        // An empty path is fine for a bare root name but not after a backslash, so
        // "[HKEY_CURRENT_USER\]" is refused.
        if ((separator >= 0 && path.isEmpty()) || !Hive::isValidPath(path))
            return skip(index,
                        QStringLiteral("the key name is empty, too long or too deep, so its values are "
                                       "skipped too"));
        m_current = &m_result.hive.createKey(path);
        m_inSkippedSection = false;
        m_readSomething = true;
    }

    void readValue(qsizetype index, QStringView line)
    {
        // Continuation lines belong to this value whatever becomes of it.
        const bool continued = line.endsWith(u'\\');
        // Declared out here because line becomes a view of it and is used to the end of the
        // method.
        QString joined;
        if (continued) {
            const std::optional<QString> whole = joinContinuedLines(line);
            if (!whole)
                return skip(index, QStringLiteral("the value's continued lines end too soon"));
            joined = *whole;
            line = joined;
            // The first line was checked for NUL bytes; the lines joined to it were not.
            if (line.contains(QChar(0)))
                return skip(index, QStringLiteral("it holds a NUL byte"));
        }
        if (!m_current) {
            // Values of a refused section are dropped silently, as the report on its key line
            // already covers them.
            if (!m_inSkippedSection)
                skip(index, QStringLiteral("the value comes before any [key] line"));
            return;
        }
        if (const std::optional<RegistryValue> value = parseValue(line)) {
            m_current->setValue(*value);
            m_readSomething = true;
            return;
        }
        skip(index, QStringLiteral("the value is not a quoted string, dword:xxxxxxxx or hex: bytes"));
    }

    static std::optional<RegistryValue> parseValue(QStringView line)
    {
        qsizetype pos = 0;
        QString name;
        // The line is never empty here: readValue gets only lines that begin with a quote or "@",
        // and joining keeps that first character. For "@" the name stays empty, which marks the
        // default value.
        if (line[0] == u'@') {
            pos = 1;
        } else {
            const std::optional<QString> quotedName = readQuoted(line, pos);
            if (!quotedName)
                return std::nullopt;
            name = *quotedName;
        }
        QStringView rest = skipBlanks(line.sliced(pos));
        if (!rest.startsWith(u'='))
            return std::nullopt;
        const QStringView data = skipBlanks(rest.sliced(1));

        if (data.startsWith(u'"')) {
            qsizetype end = 0;
            const std::optional<QString> text = readQuoted(data, end);
            // The closing quote must be the last character: "a"="b" x is refused as a whole
            // instead of losing its tail.
            if (!text || end != data.size())
                return std::nullopt;
            return RegistryValue::string(name, *text);
        }
        if (data.startsWith(DwordPrefix, Qt::CaseInsensitive)) {
            // Always eight digits: fewer is a cut-off value, not a smaller number.
            const QStringView digits = data.sliced(DwordPrefix.size());
            if (digits.size() != 8 || !allHexDigits(digits))
                return std::nullopt;
            // Eight hex digits always fit 32 bits, so the conversion cannot overflow: 0000000a
            // gives 10.
            return RegistryValue::integer(name, digits.toUInt(nullptr, 16));
        }
        if (data.startsWith(HexPrefix, Qt::CaseInsensitive)) {
            // Blanks go before the check, so "hex: 01, 02" is stored as "hex:01,02". The letter
            // case is kept as it was.
            QString raw = data.toString();
            raw.remove(u' ');
            raw.remove(u'\t');
            if (isRawHex(raw))
                return RegistryValue::raw(name, raw);
        }
        return std::nullopt;
    }

    // A long hex value goes on over lines ending in a backslash; the pieces join without the
    // breaks and the indentation.
    std::optional<QString> joinContinuedLines(QStringView first)
    {
        QString joined;
        QStringView piece = first;
        while (piece.endsWith(u'\\')) {
            joined += piece.chopped(1).trimmed();
            // On failure the index still points at the line that did not fit, so parse() reads or
            // reports that line by itself. Lines joined before it are used up.
            if (m_next >= m_lines.views.size() || m_lines.undecodable[m_next])
                return std::nullopt;
            // A line that starts something new is never swallowed, even after a stray backslash.
            piece = m_lines.views[m_next].trimmed();
            if (piece.startsWith(u'[') || piece.startsWith(u'"') || piece.startsWith(u'@') || piece.startsWith(u';'))
                return std::nullopt;
            ++m_next;
        }
        joined += piece;
        return joined;
    }

    const Lines& m_lines;
    qsizetype m_next = 0;
    QString m_rootName;
    ParsedHive m_result;
    // Points into the hive of m_result. Null before the first section and after a section that was
    // refused, which m_inSkippedSection tells apart.
    Hive::Key* m_current = nullptr;
    bool m_inSkippedSection = false;
    bool m_readSomething = false;
};

} // namespace

ParsedHive parseHive(const QByteArray& bytes, const QString& rootName)
{
    // Checked before decoding, so an oversized file costs no further memory. Exactly 8388608 bytes
    // is still accepted.
    if (bytes.size() > MaxHiveBytes)
        return {Hive(), {{0, QStringLiteral("the file is larger than 8 MiB")}}, true};
    Lines lines;
    decodeLines(bytes, lines);
    return Parser(lines, rootName).parse();
}

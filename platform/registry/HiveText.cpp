#include "platform/registry/HiveText.h"

#include <QList>
#include <QStringDecoder>
#include <QStringView>

namespace {

constexpr QLatin1StringView Header4("REGEDIT4");
constexpr QLatin1StringView Header5("Windows Registry Editor Version 5.00");
constexpr QLatin1StringView DwordPrefix("dword:");
constexpr QLatin1StringView HexPrefix("hex");

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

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
        result += text.mid(pos, end - pos);
        pos = end;
        if (pos >= text.size())
            break;
        if (text[pos++] == u'"')
            return result;
        if (pos >= text.size() || (text[pos] != u'\\' && text[pos] != u'"'))
            return std::nullopt;
        result += text[pos++];
    }
    return std::nullopt;
}

QString quoted(QString text)
{
    text.replace(u'\\', QLatin1String("\\\\"));
    text.replace(u'"', QLatin1String("\\\""));
    return u'"' + text + u'"';
}

// "hex:" or "hex(N):" followed by comma-separated byte pairs, continuation breaks removed.
bool isRawHex(QStringView raw)
{
    if (!raw.startsWith(HexPrefix, Qt::CaseInsensitive))
        return false;
    qsizetype pos = HexPrefix.size();
    if (pos < raw.size() && raw[pos] == u'(') {
        const qsizetype close = raw.indexOf(u')', pos);
        if (close < 0 || !allHexDigits(raw.mid(pos + 1, close - pos - 1)))
            return false;
        pos = close + 1;
    }
    if (pos >= raw.size() || raw[pos] != u':')
        return false;
    const QStringView bytes = raw.mid(pos + 1);
    if (bytes.isEmpty())
        return true;
    for (QStringView pair : bytes.split(u',')) {
        if (pair.size() != 2 || !allHexDigits(pair))
            return false;
    }
    return true;
}

class Parser
{
public:
    Parser(QList<QStringView> lines, const QString& rootName)
        : m_lines(std::move(lines)),
          m_rootName(rootName)
    {
    }

    std::optional<Hive> parse()
    {
        bool seenHeader = false;
        while (m_next < m_lines.size()) {
            const QStringView line = m_lines[m_next++].trimmed();
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            if (!seenHeader) {
                if (line != Header4 && line != Header5)
                    return std::nullopt;
                seenHeader = true;
            } else if (line.startsWith(u'[')) {
                if (!readSection(line))
                    return std::nullopt;
            } else if (line.startsWith(u'"') || line.startsWith(u'@')) {
                if (!readValue(line))
                    return std::nullopt;
            } else {
                return std::nullopt;
            }
        }
        return m_hive;
    }

private:
    bool readSection(QStringView line)
    {
        if (!line.endsWith(u']') || line.size() < 2)
            return false;
        const QStringView inner = line.mid(1, line.size() - 2);
        const qsizetype separator = inner.indexOf(u'\\');
        const QStringView root = separator < 0 ? inner : inner.left(separator);
        if (root.compare(m_rootName, Qt::CaseInsensitive) != 0)
            return false;
        m_currentKey = separator < 0 ? QString() : inner.mid(separator + 1).toString();
        if (m_currentKey.isEmpty() != (separator < 0) || !Hive::isValidPath(m_currentKey))
            return false;
        m_hive.createKey(m_currentKey);
        m_inSection = true;
        return true;
    }

    bool readValue(QStringView line)
    {
        if (!m_inSection)
            return false;
        qsizetype pos = 0;
        QString name;
        if (line[0] == u'@') {
            pos = 1;
        } else {
            const auto quotedName = readQuoted(line, pos);
            if (!quotedName)
                return false;
            name = *quotedName;
        }
        if (pos >= line.size() || line[pos] != u'=')
            return false;
        const QStringView data = line.mid(pos + 1);

        if (data.startsWith(u'"')) {
            qsizetype end = 0;
            const auto text = readQuoted(data, end);
            if (!text || end != data.size())
                return false;
            m_hive.setValue(m_currentKey, RegistryValue::string(name, *text));
            return true;
        }
        if (data.startsWith(DwordPrefix, Qt::CaseInsensitive)) {
            // Always eight digits: fewer is a cut-off value, not a smaller number.
            const QStringView digits = data.mid(DwordPrefix.size());
            if (digits.size() != 8 || !allHexDigits(digits))
                return false;
            m_hive.setValue(m_currentKey, RegistryValue::integer(name, digits.toUInt(nullptr, 16)));
            return true;
        }
        if (data.startsWith(HexPrefix, Qt::CaseInsensitive)) {
            const QString raw = joinContinuedLines(data);
            if (!isRawHex(raw))
                return false;
            m_hive.setValue(m_currentKey, RegistryValue::raw(name, raw));
            return true;
        }
        return false;
    }

    // A long hex value goes on over lines ending in a backslash; the pieces join without the
    // breaks and the indentation.
    QString joinContinuedLines(QStringView first)
    {
        QString joined;
        QStringView piece = first;
        while (piece.endsWith(u'\\')) {
            joined += piece.chopped(1).trimmed();
            if (m_next >= m_lines.size())
                return QString();
            piece = m_lines[m_next++].trimmed();
        }
        joined += piece;
        joined.remove(u' ');
        joined.remove(u'\t');
        return joined;
    }

    QList<QStringView> m_lines;
    qsizetype m_next = 0;
    QString m_rootName;
    Hive m_hive;
    QString m_currentKey;
    bool m_inSection = false;
};

} // namespace

std::optional<Hive> parseHive(const QByteArray& bytes, const QString& rootName)
{
    if (bytes.trimmed().isEmpty())
        return Hive();
    if (bytes.contains('\0') || !bytes.endsWith('\n'))
        return std::nullopt;

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;

    QStringView view(text);
    if (view.startsWith(QChar::ByteOrderMark))
        view = view.mid(1);
    return Parser(view.split(u'\n'), rootName).parse();
}

QByteArray formatHive(const Hive& hive, const QString& rootName)
{
    QString text = QStringLiteral("REGEDIT4\n\n");
    for (const Hive::Key* key : hive.keys()) {
        text += u'[' + rootName;
        if (!key->path.isEmpty())
            text += u'\\' + key->path;
        text += QLatin1String("]\n");
        for (const RegistryValue& value : key->values) {
            text += value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
            text += u'=';
            switch (value.type) {
            case RegistryValue::Type::String:
                text += quoted(value.text);
                break;
            case RegistryValue::Type::Dword:
                text += DwordPrefix + QStringLiteral("%1").arg(value.dword, 8, 16, QLatin1Char('0'));
                break;
            case RegistryValue::Type::Raw:
                text += value.text;
                break;
            }
            text += u'\n';
        }
        text += u'\n';
    }
    return text.toUtf8();
}

bool isStorableText(const QString& text)
{
    return !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar(0));
}

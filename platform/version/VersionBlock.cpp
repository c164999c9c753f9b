// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/version/VersionBlock.h"

#include "platform/version/VersionBlockFormat.h"

#include <QStringList>

using namespace VersionBlockFormat;

// Decodes a version-information block from its bytes and looks up strings in the result.
// parseVersionBlock hands the bytes to a BlockReader, whose read() decodes the root node and walks
// its children; node() checks one node against the end of its parent, and forEachChild() steps
// from sibling to sibling. A node that fails its checks sends false up through the nested walks,
// and the whole result is then empty. Tables and translations collect in one VersionBlock on the
// way, and stringValue() joins them later: the first translation names the table to search.
std::optional<VersionNumber> parseVersionNumber(const QString& text)
{
    // Empty parts are kept, so "1..2.3" still has four parts and is refused at the empty one,
    // while "1.2.3" fails the count.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    VersionNumber number{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint part = parts[i].toUInt(&ok, 10);
        // The range is checked before narrowing: 65536 fits a uint but would turn into 0 as a
        // quint16.
        if (!ok || part > 0xFFFF)
            return std::nullopt;
        number[i] = quint16(part);
    }
    return number;
}

QString VersionTranslation::tableKey() const
{
    // Numbers are formatted with lowercase digits, so 0x04E4 first gives "04e4"; padding to four
    // digits keeps the key at eight characters.
    return QStringLiteral("%1%2")
        .arg(language, 4, 16, QLatin1Char('0'))
        .arg(codePage, 4, 16, QLatin1Char('0'))
        .toUpper();
}

QString VersionBlock::stringValue(const QString& name) const
{
    if (translations.isEmpty())
        return {};
    const QString key = translations.first().tableKey();
    for (const VersionStringTable& table : stringTables) {
        if (table.key.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // A table without the name does not end the search: a later table with the same key is
        // tried too.
        for (const VersionString& string : table.strings) {
            if (string.name.compare(name, Qt::CaseInsensitive) == 0)
                return string.value;
        }
    }
    return {};
}

namespace {

// One node of the block as it lies in the bytes: offsets from the start of the block. The value
// is clamped to the node; the children run from childrenBegin to end.
struct Node
{
    QString key;
    quint16 type = 0;
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
    // May lie up to three bytes past end when the value fills a node of unaligned length;
    // forEachChild then finds no children.
    qsizetype childrenBegin = 0;
    qsizetype end = 0;
};

class BlockReader
{
public:
    explicit BlockReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    std::optional<VersionBlock> read() const;

private:
    // Joins the bytes low byte first, whatever the byte order of the machine. Nothing is checked
    // here: the caller makes sure that both bytes lie inside m_bytes.
    quint16 word(qsizetype offset) const { return quint16(quint8(m_bytes[offset]) | quint8(m_bytes[offset + 1]) << 8); }
    quint32 dword(qsizetype offset) const { return word(offset) | quint32(word(offset + 2)) << 16; }

    std::optional<Node> node(qsizetype begin, qsizetype limit) const;
    template <typename Visit>
    bool forEachChild(const Node& parent, Visit&& visit) const;
    QString text(qsizetype begin, qsizetype end) const;

    std::optional<FixedFileInfo> fixedInfo(const Node& root, bool& damaged) const;
    bool readStringFileInfo(const Node& stringFileInfo, VersionBlock& block) const;
    bool readVarFileInfo(const Node& varFileInfo, VersionBlock& block) const;

    QByteArrayView m_bytes;
};

std::optional<Node> BlockReader::node(qsizetype begin, qsizetype limit) const
{
    if (limit - begin < NodeHeaderSize)
        return std::nullopt;
    const quint16 length = word(begin);
    const quint16 valueLength = word(begin + 2);
    Node node;
    node.type = word(begin + 4);
    node.end = begin + length;
    // A length below the header size must be refused: with a length of 0 the child would end where
    // it began, and forEachChild would never move on.
    if (length < NodeHeaderSize || node.end > limit)
        return std::nullopt;

    // The key is a NUL-terminated UTF-16 text that must end inside the node.
    qsizetype keyEnd = begin + NodeHeaderSize;
    for (;; keyEnd += 2) {
        // Both bytes of the next unit must lie inside the node before word() reads them.
        if (node.end - keyEnd < 2)
            return std::nullopt;
        if (word(keyEnd) == 0)
            break;
    }
    node.key = text(begin + NodeHeaderSize, keyEnd);

    // A text value's length counts UTF-16 units, a binary one bytes. Writers disagree on this, so
    // the value is only clamped to its node, never trusted to lie within it.
    const qsizetype valueBytes = node.type == TextValue ? qsizetype(valueLength) * 2 : valueLength;
    // For the root, a key of 15 characters starts at 6 and its NUL is at 36, so the value begins
    // at 38 rounded up to 40.
    node.valueBegin = qMin(alignedTo4(keyEnd + 2), node.end);
    node.valueEnd = qMin(node.valueBegin + valueBytes, node.end);
    node.childrenBegin = alignedTo4(node.valueEnd);
    return node;
}

// Calls visit(child) for each child of parent, in order; false when a child is damaged. Bytes
// too few to hold a node header are the padding after the last child.
template <typename Visit>
bool BlockReader::forEachChild(const Node& parent, Visit&& visit) const
{
    qsizetype offset = parent.childrenBegin;
    while (parent.end - offset >= NodeHeaderSize) {
        const std::optional<Node> child = node(offset, parent.end);
        if (!child || !visit(*child))
            return false;
        // A child ending at 50 is followed by one at 52. After the last child the offset can pass
        // the parent's end; the signed difference is then negative and the loop stops.
        offset = alignedTo4(child->end);
    }
    return true;
}

QString BlockReader::text(qsizetype begin, qsizetype end) const
{
    QString result;
    result.reserve((end - begin) / 2);
    // Stops at the first NUL or at the end, so a value reads the same with or without its
    // terminator; an odd last byte is dropped.
    for (qsizetype offset = begin; offset + 2 <= end; offset += 2) {
        const quint16 unit = word(offset);
        if (unit == 0)
            break;
        result.append(QChar(unit));
    }
    return result;
}

std::optional<FixedFileInfo> BlockReader::fixedInfo(const Node& root, bool& damaged) const
{
    const qsizetype size = root.valueEnd - root.valueBegin;
    // A root without a value is valid and simply has no fixed information; only a value that is
    // too short or wrongly signed counts as damage.
    if (size == 0)
        return std::nullopt;
    const qsizetype at = root.valueBegin;
    if (size < FixedInfoSize || dword(at) != FixedInfoSignature) {
        damaged = true;
        return std::nullopt;
    }
    FixedFileInfo info;
    info.fileVersion = {word(at + 10), word(at + 8), word(at + 14), word(at + 12)};
    info.productVersion = {word(at + 18), word(at + 16), word(at + 22), word(at + 20)};
    info.fileFlagsMask = dword(at + 24);
    info.fileFlags = dword(at + 28);
    info.fileOS = dword(at + 32);
    info.fileType = dword(at + 36);
    info.fileSubtype = dword(at + 40);
    return info;
}

bool BlockReader::readStringFileInfo(const Node& stringFileInfo, VersionBlock& block) const
{
    return forEachChild(stringFileInfo, [&](const Node& tableNode) {
        VersionStringTable table{tableNode.key, {}};
        const bool intact = forEachChild(tableNode, [&](const Node& string) {
            table.strings.append({string.key, text(string.valueBegin, string.valueEnd)});
            return true;
        });
        // The table is added even when one of its strings is damaged, which does no harm because
        // read() then discards the whole block.
        block.stringTables.append(table);
        return intact;
    });
}

bool BlockReader::readVarFileInfo(const Node& varFileInfo, VersionBlock& block) const
{
    return forEachChild(varFileInfo, [&](const Node& var) {
        if (var.key.compare(QStringView(TranslationKey), Qt::CaseInsensitive) == 0) {
            // Each pair takes four bytes, language first; a value of 10 bytes gives two pairs and
            // its last two bytes are ignored.
            for (qsizetype at = var.valueBegin; var.valueEnd - at >= 4; at += 4)
                block.translations.append({word(at), word(at + 2)});
        }
        return true;
    });
}

std::optional<VersionBlock> BlockReader::read() const
{
    const std::optional<Node> root = node(0, m_bytes.size());
    if (!root || root->key.compare(QStringView(RootKey), Qt::CaseInsensitive) != 0)
        return std::nullopt;

    VersionBlock block;
    bool damaged = false;
    block.fixedInfo = fixedInfo(*root, damaged);
    if (damaged)
        return std::nullopt;

    const bool intact = forEachChild(*root, [&](const Node& child) {
        if (child.key.compare(QStringView(StringFileInfoKey), Qt::CaseInsensitive) == 0)
            return readStringFileInfo(child, block);
        if (child.key.compare(QStringView(VarFileInfoKey), Qt::CaseInsensitive) == 0)
            return readVarFileInfo(child, block);
        // Children with other keys are skipped, though node() has already checked their lengths.
        return true;
    });
    if (!intact)
        return std::nullopt;
    return block;
}

} // namespace

std::optional<VersionBlock> parseVersionBlock(QByteArrayView bytes)
{
    return BlockReader(bytes).read();
}

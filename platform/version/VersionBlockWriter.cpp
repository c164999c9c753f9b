// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/version/VersionBlockWriter.h"

#include "platform/version/VersionBlockFormat.h"

#include <QtEndian>

#include <cstring>

using namespace VersionBlockFormat;

// Builds the binary form of a VersionBlock from the leaves up. Strings become nodes, which their
// table node copies in, and so on up to the root, so each node's length is known once its children
// are in place. The append helpers write little-endian data on every machine. checkedLength()
// guards the 16-bit lengths, and its VersionBlockTooLarge leaves writeVersionBlock() without a
// partial result. Layout and field order must stay in step with the reader, which finds its fields
// by offset.
VersionBlockTooLarge::VersionBlockTooLarge(qsizetype size)
    : Error(QStringLiteral("Version block of %1 bytes is larger than 65535 bytes").arg(size))
{
}

namespace {

void appendWord(QByteArray& bytes, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void appendDword(QByteArray& bytes, quint32 value)
{
    appendWord(bytes, quint16(value & 0xFFFF));
    appendWord(bytes, quint16(value >> 16));
}

void padTo4(QByteArray& bytes)
{
    // Adds zero to three bytes: a size of 38 gets two, a size of 40 none.
    bytes.append(alignedTo4(bytes.size()) - bytes.size(), '\0');
}

QByteArray utf16z(QStringView text)
{
    QByteArray bytes;
    for (const QChar unit : text)
        appendWord(bytes, unit.unicode());
    appendWord(bytes, 0);
    return bytes;
}

quint16 checkedLength(qsizetype size)
{
    // Narrowing without this check would wrap, and 65536 would be written as a length of 0.
    if (size > 0xFFFF)
        throw VersionBlockTooLarge(size);
    return quint16(size);
}

// One node. Each node is built on its own, starting at offset 0, and placed by its parent on a
// 32-bit boundary, so aligning within the node is aligning within the block. wLength covers the
// node up to the end of its last child; the padding that follows it belongs to the parent.
QByteArray node(QStringView key, quint16 type, quint16 valueLength, const QByteArray& value,
                const QList<QByteArray>& children = {})
{
    QByteArray bytes;
    appendWord(bytes, 0); // wLength, known at the end
    appendWord(bytes, valueLength);
    appendWord(bytes, type);
    bytes.append(utf16z(key));
    // With the key "Translation", the header takes 6 bytes and the key with its NUL 24, so two
    // bytes are added and the value begins at 32.
    padTo4(bytes);
    bytes.append(value);
    for (const QByteArray& child : children) {
        // Padding goes before each child rather than after it, which keeps it out of the child's
        // own length and leaves none after the last child.
        padTo4(bytes);
        bytes.append(child);
    }
    const quint16 length = qToLittleEndian(checkedLength(bytes.size()));
    // Overwrites the two placeholder bytes at the front, now that the size is final.
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes;
}

QByteArray fixedInfoValue(const FixedFileInfo& info)
{
    // Puts the first part in the upper half: 3 and 0 give 0x00030000.
    const auto high = [](quint16 a, quint16 b) { return quint32(a) << 16 | b; };
    QByteArray bytes;
    // The thirteen values below make up the 52 bytes of FixedInfoSize; fixedInfo() in the reader
    // expects the file version at offset 8, the product version at 16 and the flags mask at 24.
    appendDword(bytes, FixedInfoSignature);
    appendDword(bytes, FixedInfoStructVersion);
    appendDword(bytes, high(info.fileVersion[0], info.fileVersion[1]));
    appendDword(bytes, high(info.fileVersion[2], info.fileVersion[3]));
    appendDword(bytes, high(info.productVersion[0], info.productVersion[1]));
    appendDword(bytes, high(info.productVersion[2], info.productVersion[3]));
    appendDword(bytes, info.fileFlagsMask);
    appendDword(bytes, info.fileFlags);
    appendDword(bytes, info.fileOS);
    appendDword(bytes, info.fileType);
    appendDword(bytes, info.fileSubtype);
    appendDword(bytes, 0); // no file date
    appendDword(bytes, 0);
    return bytes;
}

QByteArray stringNode(const VersionString& string)
{
    // A text value's length counts UTF-16 units, its terminating NUL included.
    const QByteArray value = utf16z(string.value);
    // "abc" takes 8 bytes with its NUL and is given the length 4; an empty string has the length
    // 1.
    return node(string.name, TextValue, checkedLength(value.size() / 2), value);
}

QByteArray stringFileInfoNode(const QList<VersionStringTable>& tables)
{
    QList<QByteArray> tableNodes;
    for (const VersionStringTable& table : tables) {
        QList<QByteArray> strings;
        for (const VersionString& string : table.strings)
            strings.append(stringNode(string));
        tableNodes.append(node(table.key, TextValue, 0, {}, strings));
    }
    return node(StringFileInfoKey, TextValue, 0, {}, tableNodes);
}

QByteArray varFileInfoNode(const QList<VersionTranslation>& translations)
{
    QByteArray value;
    for (const VersionTranslation& translation : translations) {
        appendWord(value, translation.language);
        appendWord(value, translation.codePage);
    }
    // This value is binary, so its length counts bytes: 4 for each translation.
    const QByteArray var = node(TranslationKey, BinaryValue, checkedLength(value.size()), value);
    return node(VarFileInfoKey, TextValue, 0, {}, {var});
}

} // namespace

QByteArray writeVersionBlock(const VersionBlock& block)
{
    QList<QByteArray> children;
    if (!block.stringTables.isEmpty())
        children.append(stringFileInfoNode(block.stringTables));
    if (!block.translations.isEmpty())
        children.append(varFileInfoNode(block.translations));
    const QByteArray fixed = block.fixedInfo ? fixedInfoValue(*block.fixedInfo) : QByteArray();
    // The value is either empty or 52 bytes, so the cast loses nothing; the reader takes a length
    // of 0 as no fixed information.
    QByteArray bytes = node(RootKey, BinaryValue, quint16(fixed.size()), fixed, children);
    // This last padding comes after the root's length is written and is not counted in it.
    padTo4(bytes);
    return bytes;
}

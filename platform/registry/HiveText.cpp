// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/HiveText.h"

#include "platform/registry/HiveTextSyntax.h"

namespace {

// The text is built as UTF-8 in one growing buffer: no piece is made twice, and a dword is eight
// digits written in place rather than a formatted string.
void appendText(QByteArray& text, QStringView piece)
{
    bool plain = true;
    for (QChar c : piece) {
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    }
    if (!plain) {
        text += piece.toUtf8();
        return;
    }
    const qsizetype at = text.size();
    text.resize(at + piece.size());
    char* out = text.data() + at;
    for (QChar c : piece)
        *out++ = char(c.unicode());
}

void appendQuoted(QByteArray& text, const QString& piece)
{
    text += '"';
    qsizetype start = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] == u'\\' || piece[i] == u'"') {
            appendText(text, QStringView(piece).sliced(start, i - start));
            text += '\\';
            start = i;
        }
    }
    appendText(text, QStringView(piece).sliced(start));
    text += '"';
}

void appendDword(QByteArray& text, quint32 dword)
{
    static constexpr char Digits[] = "0123456789abcdef";
    text += QByteArrayView(HiveTextSyntax::DwordPrefix.data(), HiveTextSyntax::DwordPrefix.size());
    char digits[8];
    for (int i = 7; i >= 0; --i, dword >>= 4)
        digits[i] = Digits[dword & 0xf];
    text += QByteArrayView(digits, 8);
}

void appendValue(QByteArray& text, const RegistryValue& value)
{
    if (value.name.isEmpty())
        text += '@';
    else
        appendQuoted(text, value.name);
    text += '=';
    switch (value.type) {
    case RegistryValue::Type::String:
        appendQuoted(text, value.text);
        break;
    case RegistryValue::Type::Dword:
        appendDword(text, value.dword);
        break;
    case RegistryValue::Type::Raw:
        appendText(text, value.text);
        break;
    }
    text += '\n';
}

// Writes key and its subtree; path is the section name of key, as UTF-8, and grows and shrinks
// with the walk, so no full path is ever built for a key that is not written.
void appendTree(QByteArray& text, const Hive& hive, const Hive::Key& key, QByteArray& path)
{
    const bool isRoot = &key == &hive.root();
    if (!key.values().isEmpty() || (!key.hasSubkeys() && !isRoot)) {
        text += '[';
        text += path;
        text += "]\n";
        for (const RegistryValue& value : key.values())
            appendValue(text, value);
        text += '\n';
    }
    for (const Hive::Key* subkey : hive.subkeys(key)) {
        const qsizetype length = path.size();
        path += '\\';
        appendText(path, subkey->name());
        appendTree(text, hive, *subkey, path);
        path.truncate(length);
    }
}

} // namespace

QByteArray formatHive(const Hive& hive, const QString& rootName)
{
    QByteArray text = "REGEDIT4\n\n";
    QByteArray path = rootName.toUtf8();
    appendTree(text, hive, hive.root(), path);
    return text;
}

bool isStorableText(const QString& text)
{
    return !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar(0));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/HiveText.h"

#include "platform/registry/HiveTextSyntax.h"

namespace {

QString quoted(const QString& text)
{
    QString result;
    result.reserve(text.size() + 2);
    result += u'"';
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            result += u'\\';
        result += c;
    }
    result += u'"';
    return result;
}

void appendValue(QString& text, const RegistryValue& value)
{
    text += value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
    text += u'=';
    switch (value.type) {
    case RegistryValue::Type::String:
        text += quoted(value.text);
        break;
    case RegistryValue::Type::Dword:
        text += HiveTextSyntax::DwordPrefix + QStringLiteral("%1").arg(value.dword, 8, 16, QLatin1Char('0'));
        break;
    case RegistryValue::Type::Raw:
        text += value.text;
        break;
    }
    text += u'\n';
}

// Writes key and its subtree; path is the section name of key and grows and shrinks with the
// walk, so no full path is ever built for a key that is not written.
void appendTree(QString& text, const Hive& hive, const Hive::Key& key, QString& path)
{
    const bool isRoot = &key == &hive.root();
    if (!key.values().isEmpty() || (!key.hasSubkeys() && !isRoot)) {
        text += u'[' + path + QLatin1String("]\n");
        for (const RegistryValue& value : key.values())
            appendValue(text, value);
        text += u'\n';
    }
    for (const Hive::Key* subkey : hive.subkeys(key)) {
        const qsizetype length = path.size();
        path += u'\\' + subkey->name();
        appendTree(text, hive, *subkey, path);
        path.truncate(length);
    }
}

} // namespace

QByteArray formatHive(const Hive& hive, const QString& rootName)
{
    QString text = QStringLiteral("REGEDIT4\n\n");
    QString path = rootName;
    appendTree(text, hive, hive.root(), path);
    return text.toUtf8();
}

bool isStorableText(const QString& text)
{
    return !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar(0));
}

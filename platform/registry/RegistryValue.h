// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// One named value of a key. Values of types the program never reads (binary, expandable
// strings, ...) are kept as the raw text after "=" so that they survive a save unchanged.
struct RegistryValue
{
    enum class Type {
        String,
        Dword,
        Raw
    };

    QString name; // empty for the key's default value ("@" in the file)
    Type type = Type::String;
    QString text; // String: the text; Raw: "hex:..." / "hex(2):..." exactly as stored
    quint32 dword = 0;

    static RegistryValue string(const QString& name, const QString& text) { return {name, Type::String, text, 0}; }
    static RegistryValue integer(const QString& name, quint32 value) { return {name, Type::Dword, {}, value}; }
    static RegistryValue raw(const QString& name, const QString& rawText) { return {name, Type::Raw, rawText, 0}; }

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// Made of Qt's implicitly shared types only, so a list may move values in memory as it grows.
Q_DECLARE_TYPEINFO(RegistryValue, Q_RELOCATABLE_TYPE);

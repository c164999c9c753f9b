// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The contents of a version-information block (VS_VERSION_INFO): the fixed file information,
// the string tables and the translation list. Written by the build, read by the About box.

using VersionNumber = std::array<quint16, 4>;

// "3.0.1.49" as its four parts; nothing for text that is not four numbers of 0..65535.
std::optional<VersionNumber> parseVersionNumber(const QString& text);

// VS_FIXEDFILEINFO, less its signature and structure version, which are constants.
struct FixedFileInfo
{
    VersionNumber fileVersion{};
    VersionNumber productVersion{};
    quint32 fileFlagsMask = 0x3F;
    quint32 fileFlags = 0;
    quint32 fileOS = 0; // VOS_UNKNOWN: the format has no code for Linux
    quint32 fileType = 1; // VFT_APP
    quint32 fileSubtype = 0;

    bool operator==(const FixedFileInfo&) const = default;
};

// One entry of "\VarFileInfo\Translation": a language and a code page.
struct VersionTranslation
{
    quint16 language = 0;
    quint16 codePage = 0;

    // The name of the string table for this translation: "040904E4" for 0x0409 / 0x04E4.
    QString tableKey() const;

    bool operator==(const VersionTranslation&) const = default;
};

struct VersionString
{
    QString name;
    QString value;

    bool operator==(const VersionString&) const = default;
};

struct VersionStringTable
{
    QString key; // language and code page as eight hexadecimal digits
    QList<VersionString> strings;

    bool operator==(const VersionStringTable&) const = default;
};

struct VersionBlock
{
    std::optional<FixedFileInfo> fixedInfo;
    QList<VersionStringTable> stringTables;
    QList<VersionTranslation> translations; // empty: the block has no translation table

    // The value of a string under the first listed translation; table and value names compare
    // without case. Empty text when there is no translation, no such table or no such value.
    QString stringValue(const QString& name) const;

    bool operator==(const VersionBlock&) const = default;
};

// Reads a block from the start of bytes; bytes past the block's own length are ignored.
// Nothing when the bytes are not a well-formed block: every length is checked against its
// parent's, so damaged or hostile input can neither crash the reader nor make it read outside
// bytes.
std::optional<VersionBlock> parseVersionBlock(QByteArrayView bytes);

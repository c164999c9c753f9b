// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Constants of the binary version-information format shared by its writer and its reader.
namespace VersionBlockFormat {

// Every node begins with wLength, wValueLength and wType, one 16-bit word each.
inline constexpr int NodeHeaderSize = 6;
inline constexpr quint16 BinaryValue = 0;
inline constexpr quint16 TextValue = 1;

inline constexpr quint32 FixedInfoSignature = 0xFEEF04BD;
inline constexpr quint32 FixedInfoStructVersion = 0x00010000;
inline constexpr int FixedInfoSize = 13 * 4;

inline constexpr char16_t RootKey[] = u"VS_VERSION_INFO";
inline constexpr char16_t StringFileInfoKey[] = u"StringFileInfo";
inline constexpr char16_t VarFileInfoKey[] = u"VarFileInfo";
inline constexpr char16_t TranslationKey[] = u"Translation";

// Nodes, keys and values start on 32-bit boundaries counted from the start of the block.
constexpr qsizetype alignedTo4(qsizetype offset)
{
    return (offset + 3) & ~qsizetype(3);
}

} // namespace VersionBlockFormat

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <vector>

// Little pieces of the binary version-information format, for writing expected blocks by hand.
namespace VersionBlockBytes {

inline QByteArray word(quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&le), sizeof le);
}

inline QByteArray dword(quint32 value)
{
    return word(quint16(value & 0xFFFF)) + word(quint16(value >> 16));
}

// ASCII text as UTF-16LE with its terminating NUL.
inline QByteArray utf16z(const char* text)
{
    QByteArray bytes;
    for (; *text; ++text)
        bytes += word(quint8(*text));
    return bytes + word(0);
}

inline QByteArray padding(int count)
{
    return QByteArray(count, '\0');
}

inline QByteArray patchedWord(QByteArray bytes, qsizetype offset, quint16 value)
{
    bytes.replace(offset, 2, word(value));
    return bytes;
}

// A copy in a buffer of exactly its size, so that AddressSanitizer sees any read past its end
// (a QByteArray keeps a terminating NUL and spare room behind its bytes).
inline std::vector<char> exactCopy(QByteArrayView bytes)
{
    return std::vector<char>(bytes.begin(), bytes.end());
}

} // namespace VersionBlockBytes

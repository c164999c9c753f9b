// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/version/ElfSection.h"

#include <QtEndian>

namespace {

// Finds a section by name in an ELF image held in memory and returns a view of its bytes without
// copying them, so the caller's buffer must outlive the result. findElfSection() picks field
// layout and byte order from the identification bytes; ElfReader then checks the section table,
// locates the section holding the names and compares entry by entry. Offsets and sizes taken from
// the file are checked against its length before they are followed, and a malformed file gives
// nothing. The literal is split because "\x7FE" would be read as one longer hex escape.
constexpr char Magic[] = "\x7F"
                         "ELF";
constexpr int ClassOffset = 4;
constexpr int DataOffset = 5;
constexpr quint8 Class32 = 1;
constexpr quint8 Class64 = 2;
constexpr quint8 LittleEndian = 1;
constexpr quint8 BigEndian = 2;
constexpr quint32 SectionWithoutBytes = 8; // SHT_NOBITS
constexpr quint16 IndexInSectionZero = 0xFFFF; // SHN_XINDEX

// Where the fields that matter lie in the two classes of the format.
struct Layout
{
    qsizetype headerSize;
    qsizetype sectionTableOffset; // e_shoff
    qsizetype sectionEntrySizeField; // e_shentsize; e_shnum and e_shstrndx follow it
    qsizetype wordSize; // size of an address or offset
    qsizetype sectionEntrySize; // the smallest entry that holds the fields below
    qsizetype sectionType;
    qsizetype sectionOffset;
    qsizetype sectionSize;
    qsizetype sectionLink;
};

constexpr Layout Elf32{52, 32, 46, 4, 40, 4, 16, 20, 24};
// Here the entry size at 58 puts the count at 60 and the names' index at 62, the last two bytes of
// the 64-byte header.
constexpr Layout Elf64{64, 40, 58, 8, 64, 4, 24, 32, 40};

struct Section
{
    // A byte offset into the section of names, not the text itself.
    quint32 name;
    quint32 type;
    quint64 offset;
    quint64 size;
    quint32 link;
};

class ElfReader
{
public:
    ElfReader(QByteArrayView file, const Layout& layout, bool bigEndian)
        : m_file(file),
          m_layout(layout),
          m_bigEndian(bigEndian)
    {
    }

    std::optional<QByteArrayView> find(QByteArrayView name);

private:
    bool fits(quint64 offset, quint64 size) const
    {
        const auto length = quint64(m_file.size());
        // Subtracting avoids an overflow: with length 100, offset 90 and size 2^64 - 1, the sum
        // would wrap to 89 and pass, while size <= 10 refuses it.
        return offset <= length && size <= length - offset;
    }

    // Callers have checked that offset and the value's size lie inside the file.
    template <typename T>
    T read(qsizetype offset) const
    {
        const auto* at = reinterpret_cast<const uchar*>(m_file.data()) + offset;
        return m_bigEndian ? qFromBigEndian<T>(at) : qFromLittleEndian<T>(at);
    }

    quint64 word(qsizetype offset) const
    {
        return m_layout.wordSize == 8 ? read<quint64>(offset) : read<quint32>(offset);
    }

    bool readSectionTable();
    Section section(quint64 index) const;
    QByteArrayView bytesOf(const Section& section) const;

    QByteArrayView m_file;
    // Only a reference is kept, so the layout must outlive the reader, as the constants Elf32 and
    // Elf64 do.
    const Layout& m_layout;
    bool m_bigEndian;
    quint64 m_tableOffset = 0;
    quint64 m_entrySize = 0;
    quint64 m_count = 0;
    quint64 m_namesIndex = 0;
};

// Finds the section table and makes sure that every entry of it lies inside the file.
bool ElfReader::readSectionTable()
{
    // Covers all the header reads that follow.
    if (m_file.size() < m_layout.headerSize)
        return false;
    m_tableOffset = word(m_layout.sectionTableOffset);
    m_entrySize = read<quint16>(m_layout.sectionEntrySizeField);
    m_count = read<quint16>(m_layout.sectionEntrySizeField + 2);
    m_namesIndex = read<quint16>(m_layout.sectionEntrySizeField + 4);
    // Offset 0 means there is no table. Entries may be larger than the layout needs, since
    // m_entrySize is the stride, and one whole entry must fit before section(0) is read.
    if (m_tableOffset == 0 || m_entrySize < quint64(m_layout.sectionEntrySize) || !fits(m_tableOffset, m_entrySize))
        return false;

    // With very many sections, the count and the index of the names' section move into the
    // first entry of the table.
    const Section first = section(0);
    if (m_count == 0)
        m_count = first.size;
    if (m_namesIndex == IndexInSectionZero)
        m_namesIndex = first.link;
    // Dividing keeps a huge count from overflowing a product: in a 1000-byte file with the table
    // at 680 and 64-byte entries, at most 5 are accepted.
    return m_count <= (quint64(m_file.size()) - m_tableOffset) / m_entrySize;
}

Section ElfReader::section(quint64 index) const
{
    // The index must be below the checked m_count, or 0 once the first entry is known to fit.
    const auto at = qsizetype(m_tableOffset + index * m_entrySize);
    return Section{read<quint32>(at), read<quint32>(at + m_layout.sectionType), word(at + m_layout.sectionOffset),
                   word(at + m_layout.sectionSize), read<quint32>(at + m_layout.sectionLink)};
}

QByteArrayView ElfReader::bytesOf(const Section& section) const
{
    if (section.type == SectionWithoutBytes || !fits(section.offset, section.size))
        return {};
    return m_file.sliced(qsizetype(section.offset), qsizetype(section.size));
}

std::optional<QByteArrayView> ElfReader::find(QByteArrayView name)
{
    if (!readSectionTable() || m_namesIndex >= m_count)
        return std::nullopt;
    const QByteArrayView names = bytesOf(section(m_namesIndex));

    for (quint64 index = 0; index < m_count; ++index) {
        const Section candidate = section(index);
        if (candidate.name >= quint64(names.size()))
            continue;
        const QByteArrayView rest = names.sliced(candidate.name);
        // A name runs up to its null byte; one that is not terminated within the section is passed
        // over. In "\0.text\0.data\0", offset 7 gives ".data".
        const qsizetype end = rest.indexOf('\0');
        if (end < 0 || rest.first(end) != name)
            continue;
        // bytesOf() returns an empty view in these cases too, so the check is made here to tell a
        // section without usable bytes from one that is merely empty. The first entry with the
        // name decides; later ones are not tried.
        if (candidate.type == SectionWithoutBytes || !fits(candidate.offset, candidate.size))
            return std::nullopt;
        return bytesOf(candidate);
    }
    return std::nullopt;
}

} // namespace

bool isElf(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(Magic, 4));
}

std::optional<QByteArrayView> findElfSection(QByteArrayView file, QByteArrayView name)
{
    // The magic vouches for four bytes only, and the two read below lie at 4 and 5.
    if (!isElf(file) || file.size() <= DataOffset)
        return std::nullopt;
    const auto elfClass = quint8(file[ClassOffset]);
    const auto data = quint8(file[DataOffset]);
    if ((elfClass != Class32 && elfClass != Class64) || (data != LittleEndian && data != BigEndian))
        return std::nullopt;
    return ElfReader(file, elfClass == Class64 ? Elf64 : Elf32, data == BigEndian).find(name);
}

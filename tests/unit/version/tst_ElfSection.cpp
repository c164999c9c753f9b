// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a named section in an ELF file, and refusing files whose headers point outside them.

#include "platform/version/ElfSection.h"
#include "tests/unit/version/VersionBlockBytes.h"

#include <QRandomGenerator>
#include <QTest>

using VersionBlockBytes::exactCopy;

namespace {

// Builds small ELF files in memory and checks that findElfSection returns the right section's
// bytes, or nothing when the headers are damaged. ElfImage lays out a valid file from a list of
// these specs and exposes the positions of its header fields, so that a test can copy an image and
// overwrite one field with put(). Lookups go through sectionOf(), which hands the reader a buffer
// of exactly the file's size. Later tests cut or scramble whole images, where staying inside the
// buffer matters more than the answer.
struct SectionSpec
{
    QByteArray name;
    quint32 type;
    QByteArray contents;
};

// Section types as the ELF format numbers them; a NoBits section has a size but takes up no bytes
// in the file.
constexpr quint32 ProgBits = 1;
constexpr quint32 StringTable = 3;
constexpr quint32 NoBits = 8;

// A small ELF file with a null section, its section names, a few sections with contents and one
// without bytes in the file; the section table at the end. Offsets of its fields are kept so
// that tests can damage them.
class ElfImage
{
public:
    // The parts are appended in file order while their offsets are noted, and only then are the
    // table and header fields filled in, because put() overwrites bytes that already exist.
    ElfImage(bool is64, bool bigEndian)
        : m_is64(is64),
          m_big(bigEndian)
    {
        // The second name is a prefix of the first and comes after it, so a lookup that compares
        // prefixes would return the wrong section.
        const QList<SectionSpec> sections = {
            {".vexar.version", ProgBits, "the version bytes"},
            {".vexar", ProgBits, "a shorter name"},
            {".bss", NoBits, {}},
        };
        // The explicit length keeps the NULs inside the literal: 1 + 9 + 1 = 11 bytes. Offset 0 is
        // the null section's empty name and offset 1 the name of this table itself.
        QByteArray names("\0.shstrtab\0", 11);
        QList<quint32> nameOffsets;
        for (const SectionSpec& section : sections) {
            // Taken before the name is added, so it points at the name's first byte: 11, then 26,
            // then 33.
            nameOffsets.append(quint32(names.size()));
            names += section.name + '\0';
        }

        bytes = QByteArray(headerSize(), '\0');
        // The literal is split because E is a hex digit and would otherwise be read as part of the
        // escape.
        bytes.replace(0, 4,
                      "\x7F"
                      "ELF");
        bytes[4] = char(is64 ? 2 : 1);
        bytes[5] = char(bigEndian ? 2 : 1);
        bytes[6] = 1;

        const qsizetype namesAt = bytes.size();
        bytes += names;
        QList<qsizetype> contentsAt;
        for (const SectionSpec& section : sections) {
            contentsAt.append(bytes.size());
            bytes += section.contents;
        }
        // Starts the section table on a multiple of 8. In the 64-bit image the contents end at
        // 133, so the table begins at 136 and its five entries end the file at 456.
        while (bytes.size() % 8)
            bytes += '\0';

        tableAt = bytes.size();
        // The null section and the names' section come before the listed ones. The null entry
        // keeps its zeros.
        const int count = 2 + int(sections.size());
        bytes += QByteArray(count * entrySize(), '\0');
        setSection(1, 1, StringTable, namesAt, names.size());
        for (int i = 0; i < sections.size(); ++i) {
            // The NoBits section claims 4096 bytes, more than the whole file, so its size must not
            // be taken for bytes that can be read.
            const quint64 size = sections[i].type == NoBits ? 4096 : quint64(sections[i].contents.size());
            setSection(2 + i, nameOffsets[i], sections[i].type, contentsAt[i], size);
        }

        put(is64 ? 40 : 32, is64 ? 8 : 4, quint64(tableAt));
        // Entry size, entry count and the index of the names' section are three adjacent 2-byte
        // fields.
        put(shentsizeAt(), 2, quint64(entrySize()));
        put(shentsizeAt() + 2, 2, quint64(count));
        put(shentsizeAt() + 4, 2, 1);
    }

    int headerSize() const { return m_is64 ? 64 : 52; }
    int entrySize() const { return m_is64 ? 64 : 40; }
    qsizetype shentsizeAt() const { return m_is64 ? 58 : 46; }
    qsizetype entryAt(int index) const { return tableAt + qsizetype(index) * entrySize(); }
    qsizetype offsetFieldAt(int index) const { return entryAt(index) + (m_is64 ? 24 : 16); }
    qsizetype sizeFieldAt(int index) const { return entryAt(index) + (m_is64 ? 32 : 20); }
    // Used only for the null section, whose link field holds the names' index under extended
    // numbering.
    qsizetype linkFieldAt(int index) const { return entryAt(index) + (m_is64 ? 40 : 24); }
    int wordSize() const { return m_is64 ? 8 : 4; }

    // Writes value as a field of width bytes at offset, in the file's byte order.
    void put(qsizetype offset, int width, quint64 value)
    {
        // With width 2, the value 0x0102 becomes 01 02 in a big-endian file and 02 01 in a
        // little-endian one. Bits above the width are dropped.
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (m_big ? width - 1 - i : i);
            bytes[offset + i] = char((value >> shift) & 0xFF);
        }
    }

    QByteArray bytes;
    qsizetype tableAt = 0;

private:
    void setSection(int index, quint32 name, quint32 type, quint64 offset, quint64 size)
    {
        put(entryAt(index), 4, name);
        put(entryAt(index) + 4, 4, type);
        put(offsetFieldAt(index), wordSize(), offset);
        put(sizeFieldAt(index), wordSize(), size);
    }

    bool m_is64;
    bool m_big;
};

std::optional<QByteArray> sectionOf(const QByteArray& file, QByteArrayView name)
{
    const std::vector<char> exact = exactCopy(file);
    const auto section = findElfSection(QByteArrayView(exact.data(), qsizetype(exact.size())), name);
    if (!section)
        return std::nullopt;
    // Copied into its own storage, since exact is destroyed on return.
    return section->toByteArray();
}

} // namespace

class TestElfSection : public QObject
{
    Q_OBJECT

private slots:
    void findsSectionByItsWholeName_data();
    void findsSectionByItsWholeName();
    void sectionWithoutBytesIsNone();
    void manySectionsNumbering();
    void damagedFileIsNone_data();
    void damagedFileIsNone();
    void everyTruncationStaysInside();
    void randomDamageStaysInside();
};

void TestElfSection::findsSectionByItsWholeName_data()
{
    QTest::addColumn<bool>("is64");
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("64-bit little-endian") << true << false;
    QTest::newRow("64-bit big-endian") << true << true;
    QTest::newRow("32-bit little-endian") << false << false;
    QTest::newRow("32-bit big-endian") << false << true;
}

void TestElfSection::findsSectionByItsWholeName()
{
    QFETCH(bool, is64);
    QFETCH(bool, bigEndian);
    const ElfImage image(is64, bigEndian);
    QCOMPARE(sectionOf(image.bytes, ".vexar.version"), QByteArray("the version bytes"));
    QCOMPARE(sectionOf(image.bytes, ".vexar"), QByteArray("a shorter name"));
    // A prefix of an existing name and a name in another case must both find nothing.
    QCOMPARE(sectionOf(image.bytes, ".vexar.ver"), std::nullopt);
    QCOMPARE(sectionOf(image.bytes, ".VEXAR.VERSION"), std::nullopt);
}

void TestElfSection::sectionWithoutBytesIsNone()
{
    QCOMPARE(sectionOf(ElfImage(true, false).bytes, ".bss"), std::nullopt);
}

void TestElfSection::manySectionsNumbering()
{
    // Past 0xFF00 sections the count and the names' index live in the null section's entry.
    ElfImage image(true, false);
    image.put(image.sizeFieldAt(0), 8, 5);
    image.put(image.linkFieldAt(0), 4, 1);
    // A count of zero sends the reader to the null entry's size, and the index 0xFFFF to its link.
    // The image still holds the same five sections.
    image.put(image.shentsizeAt() + 2, 2, 0);
    image.put(image.shentsizeAt() + 4, 2, 0xFFFF);
    QCOMPARE(sectionOf(image.bytes, ".vexar.version"), QByteArray("the version bytes"));
}

void TestElfSection::damagedFileIsNone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const ElfImage good(true, false);
    // Works on a fresh copy of the good image, so each row carries its own damage alone.
    const auto damaged = [&](qsizetype offset, int width, quint64 value) {
        ElfImage image = good;
        image.put(offset, width, value);
        return image.bytes;
    };
    const qsizetype shoff = 40;
    const qsizetype shnum = good.shentsizeAt() + 2;
    const qsizetype shstrndx = good.shentsizeAt() + 4;
    const qsizetype namesSize = good.sizeFieldAt(1);

    QTest::newRow("header cut short") << good.bytes.first(50);
    QTest::newRow("unknown class") << damaged(4, 1, 3);
    QTest::newRow("unknown byte order") << damaged(5, 1, 0);
    QTest::newRow("no section table") << damaged(shoff, 8, 0);
    // Leaves 10 bytes where the table needs 5 * 64 = 320.
    QTest::newRow("section table past the end") << damaged(shoff, 8, quint64(good.bytes.size()) - 10);
    // Adding the table's 320 bytes wraps round to 311, which a plain comparison of the end with
    // the file size would accept.
    QTest::newRow("section table offset overflowing") << damaged(shoff, 8, ~quint64(0) - 8);
    // 40 is the entry size of a 32-bit file, too short for the 64-byte entries of this one.
    QTest::newRow("entries too small") << damaged(good.shentsizeAt(), 2, 40);
    // Six entries would end at 136 + 384 = 520, past the 456 bytes there are.
    QTest::newRow("more entries than the file holds") << damaged(shnum, 2, 6);
    // Five sections have the indexes 0 to 4, so 5 is the first one outside.
    QTest::newRow("names' section out of range") << damaged(shstrndx, 2, 5);
    QTest::newRow("names' section past the end") << damaged(good.offsetFieldAt(1), 8, quint64(good.bytes.size()));
    // The first 11 bytes and the 14 letters of .vexar.version stay in; the NUL that ends the name
    // falls just outside.
    QTest::newRow("names without their last NUL") << damaged(namesSize, 8, 11 + 14);
    QTest::newRow("section past the end") << damaged(good.sizeFieldAt(2), 8, quint64(good.bytes.size()));
    // The section's offset of 102 plus this size wraps round to 101, inside the file.
    QTest::newRow("section size overflowing") << damaged(good.sizeFieldAt(2), 8, ~quint64(0));
    // Needs two fields changed together, which damaged() cannot do.
    QTest::newRow("extended count too large") << [&] {
        ElfImage image = good;
        image.put(shnum, 2, 0);
        image.put(image.sizeFieldAt(0), 8, ~quint64(0));
        return image.bytes;
    }();
    QTest::newRow("not ELF") << QByteArray("\x7F"
                                           "ELG and more bytes than a header needs, and then some more to be sure");
}

void TestElfSection::damagedFileIsNone()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(sectionOf(bytes, ".vexar.version"), std::nullopt);
}

void TestElfSection::everyTruncationStaysInside()
{
    const QByteArray good = ElfImage(true, true).bytes;
    // Results are ignored here; the loop is about reads past the end of the exact-size buffer.
    for (qsizetype size = 0; size < good.size(); ++size)
        sectionOf(good.first(size), ".vexar.version");
    // The section table ends the file, so losing a single byte already cuts its last entry.
    QVERIFY(!sectionOf(good.first(good.size() - 1), ".vexar.version"));
}

void TestElfSection::randomDamageStaysInside()
{
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    QRandomGenerator random(7000);
    for (const bool is64 : {true, false}) {
        const QByteArray good = ElfImage(is64, false).bytes;
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = good;
            // The limit is drawn again before each pass; it is at least 1 and at most 3, which
            // gives one to three changed bytes.
            for (int i = 0; i < 1 + random.bounded(3); ++i)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            // No result is checked, because damage to bytes the lookup does not depend on can
            // leave the section readable.
            sectionOf(bytes, ".vexar.version");
        }
    }
}

QTEST_GUILESS_MAIN(TestElfSection)
#include "tst_ElfSection.moc"

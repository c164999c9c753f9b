// SPDX-License-Identifier: GPL-3.0-or-later
// The version-information block: its standard binary layout, lookups under the first
// translation, and the reader's conduct on damaged and hostile bytes.

#include "platform/version/VersionBlock.h"
#include "platform/version/VersionBlockWriter.h"
#include "tests/unit/version/VersionBlockBytes.h"

#include <QRandomGenerator>
#include <QTest>

using namespace VersionBlockBytes;

namespace {

// Checks the writer and the reader of version-information blocks against each other and against a
// block spelled out by hand. smallBlock() and smallBlockBytes() describe the same block as a value
// and as bytes, and the offsets between them let tests patch a single length or key. The string
// lookups pass through both writer and reader, while damaged input goes to the reader in buffers
// of exact size. Refusal of oversized blocks and the parsing of dotted version numbers are covered
// at the end.
constexpr VersionTranslation UsEnglish{0x0409, 0x04E4};
constexpr VersionTranslation German{0x0407, 0x04B0};

// FileVersion 1.2.3.4, ProductVersion 5.6.7.8, one string A = "bc" in table 040904E4, and the
// translation 0x0409 / 0x04E4: written out node by node as the format lays it down.
VersionBlock smallBlock()
{
    FixedFileInfo fixed;
    fixed.fileVersion = {1, 2, 3, 4};
    fixed.productVersion = {5, 6, 7, 8};
    return VersionBlock{
        fixed, {{QStringLiteral("040904E4"), {{QStringLiteral("A"), QStringLiteral("bc")}}}}, {UsEnglish}};
}

// Offsets of the nodes in smallBlockBytes().
constexpr qsizetype FixedInfoAt = 40;
// 40 plus the 52 bytes of fixed information.
constexpr qsizetype StringFileInfoAt = 92;
// 92 plus a 6-byte header and a 30-byte key; 128 is already aligned.
constexpr qsizetype StringTableAt = 128;
// 128 plus a 6-byte header and an 18-byte key.
constexpr qsizetype StringAt = 152;
// The string node ends at 170, so VarFileInfo starts at 172, and its header, key and padding take
// 32 bytes more.
constexpr qsizetype VarAt = 204;

// Each node starts with three words: its length, its value's length, and 1 for text or 0 for
// binary. Then come the key, padding to a multiple of 4, the value and the children. Changing a
// text here changes the lengths of every node around it and the offsets above.
QByteArray smallBlockBytes()
{
    // Thirteen 4-byte fields make 52 bytes. Version parts go in pairs with the earlier one in the
    // high half, so 1.2 is 0x00010002.
    const QByteArray fixedInfo = dword(0xFEEF04BD) + dword(0x00010000) + dword(0x00010002) + dword(0x00030004)
        + dword(0x00050006) + dword(0x00070008) + dword(0x3F) + dword(0) + dword(0) + dword(1) + dword(0) + dword(0)
        + dword(0);
    // The value length 3 counts UTF-16 units with the NUL, while the node length 18 counts bytes:
    // 6 + 4 + 2 + 6.
    const QByteArray string = word(18) + word(3) + word(1) + utf16z("A") + padding(2) + utf16z("bc");
    const QByteArray stringTable = word(42) + word(0) + word(1) + utf16z("040904E4") + string;
    const QByteArray stringFileInfo = word(78) + word(0) + word(1) + utf16z("StringFileInfo") + stringTable;
    // Language, then code page, each as a little-endian word: 0x0409 and 0x04E4.
    const QByteArray var =
        word(36) + word(4) + word(0) + utf16z("Translation") + padding(2) + QByteArray::fromHex("0904E404");
    const QByteArray varFileInfo = word(68) + word(0) + word(1) + utf16z("VarFileInfo") + padding(2) + var;
    // The 2 bytes of padding after stringFileInfo align the next child. They count in the root's
    // 240 but not in the child's own 78: 40 + 52 + 78 + 2 + 68 = 240.
    return word(240) + word(52) + word(0) + utf16z("VS_VERSION_INFO") + padding(2) + fixedInfo + stringFileInfo
        + padding(2) + varFileInfo;
}

VersionStringTable table(const QString& key, const QList<VersionString>& strings)
{
    return VersionStringTable{key, strings};
}

} // namespace

class TestVersionBlock : public QObject
{
    Q_OBJECT

private slots:
    void writesTheStandardLayout();
    void readsWhatItWrites();
    void bytesAfterTheBlockAreIgnored();
    void stringValue_data();
    void stringValue();
    void damagedBlockReadsAsNone_data();
    void damagedBlockReadsAsNone();
    void valueLengthIsClampedToItsNode();
    void everyTruncationReadsAsNone();
    void randomDamageNeverReadsOutside();
    void tooLargeBlockIsRefused();
    void versionNumber_data();
    void versionNumber();
};

void TestVersionBlock::writesTheStandardLayout()
{
    const QByteArray expected = smallBlockBytes();
    // Checks the handwritten bytes against their own length word before they are used as the
    // reference.
    QCOMPARE(expected.size(), 240);
    // Compared as hex text, so that a mismatch prints readable bytes.
    QCOMPARE(writeVersionBlock(smallBlock()).toHex(' '), expected.toHex(' '));
}

void TestVersionBlock::readsWhatItWrites()
{
    FixedFileInfo fixed;
    fixed.fileVersion = {3, 0, 1, 49};
    fixed.productVersion = {2, 0, 0, 0};
    fixed.fileFlags = 0x1;
    // The tables and the translations are listed in opposite orders, so both orders must survive
    // on their own. The texts include an empty value and letters beyond ASCII.
    const VersionBlock block{
        fixed,
        {table(QStringLiteral("040904E4"),
               {{QStringLiteral("CompanyName"), QStringLiteral("Vexar")},
                {QStringLiteral("Empty"), QString()},
                {QStringLiteral("Odd"), QStringLiteral("xyz")}}),
         table(QStringLiteral("040704B0"), {{QStringLiteral("Comments"), QStringLiteral("Empfänger für 100 €")}})},
        {German, UsEnglish}};
    QCOMPARE(parseVersionBlock(writeVersionBlock(block)), block);

    // Absent fixed information must come back absent, not as a version of zeros.
    const VersionBlock bare{std::nullopt, {}, {}};
    QCOMPARE(parseVersionBlock(writeVersionBlock(bare)), bare);
}

void TestVersionBlock::bytesAfterTheBlockAreIgnored()
{
    // An embedded block sits in a section that may be longer than the block itself.
    QCOMPARE(parseVersionBlock(smallBlockBytes() + QByteArray(64, '\xAB')), smallBlock());
}

void TestVersionBlock::stringValue_data()
{
    QTest::addColumn<VersionBlock>("block");
    // The rows give plain literals for the text columns; Qt Test stores them as QString.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const VersionStringTable english = table(QStringLiteral("040904E4"),
                                             {{QStringLiteral("ProductName"), QStringLiteral("Vexar")},
                                              {QStringLiteral("OriginalFilename"), QStringLiteral("vexar")},
                                              {QStringLiteral("Comments"), QString()}});
    const VersionStringTable german =
        table(QStringLiteral("040704B0"), {{QStringLiteral("ProductName"), QStringLiteral("Vexar DE")}});

    QTest::newRow("value of the only translation") << VersionBlock{{}, {english}, {UsEnglish}} << "ProductName"
                                                   << "Vexar";
    // The table holds OriginalFilename, with a small n, and the lookup must ignore the difference.
    QTest::newRow("value name in another case") << VersionBlock{{}, {english}, {UsEnglish}} << "OriginalFileName"
                                                << "vexar";
    QTest::newRow("upper-case table key") << VersionBlock{{}, {english}, {UsEnglish}} << "productname"
                                          << "Vexar";
    QTest::newRow("lower-case table key")
        << VersionBlock{{}, {table(QStringLiteral("040904e4"), english.strings)}, {UsEnglish}} << "ProductName"
        << "Vexar";
    // German comes first among the translations but second among the tables, so the expected value
    // shows which list decides.
    QTest::newRow("first translation chosen over the first table")
        << VersionBlock{{}, {english, german}, {German, UsEnglish}} << "ProductName"
        << "Vexar DE";
    // The English table would match the second translation, yet the answer stays empty.
    QTest::newRow("second translation not consulted")
        << VersionBlock{{}, {english}, {German, UsEnglish}} << "ProductName"
        << "";
    QTest::newRow("missing value") << VersionBlock{{}, {english}, {UsEnglish}} << "LegalCopyright"
                                   << "";
    // An empty value reads the same as a missing one in the row above.
    QTest::newRow("empty value") << VersionBlock{{}, {english}, {UsEnglish}} << "Comments"
                                 << "";
    // The string is in the block, but without a translation no table is chosen.
    QTest::newRow("no translation table") << VersionBlock{{}, {english}, {}} << "ProductName"
                                          << "";
    QTest::newRow("translation without its table") << VersionBlock{{}, {german}, {UsEnglish}} << "ProductName"
                                                   << "";
}

void TestVersionBlock::stringValue()
{
    QFETCH(VersionBlock, block);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // Through the bytes, so that the writer and the reader both take part.
    const std::optional<VersionBlock> read = parseVersionBlock(writeVersionBlock(block));
    // Returns from the test on failure, so read is not dereferenced when empty.
    QVERIFY(read);
    QCOMPARE(read->stringValue(name), expected);
}

void TestVersionBlock::damagedBlockReadsAsNone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = smallBlockBytes();
    // Makes sure the undamaged block is readable; otherwise the rows below would pass whatever
    // their patches did.
    QVERIFY(parseVersionBlock(good));

    QTest::newRow("block longer than its bytes") << patchedWord(good, 0, 241);
    // A node header alone takes 6 bytes.
    QTest::newRow("block shorter than a node header") << patchedWord(good, 0, 5);
    // Offset 6 is the first letter of the root's key.
    QTest::newRow("not a version block") << patchedWord(good, 6, 'X');
    // Changes the low word of the signature from 0x04BD to 0x04BE.
    QTest::newRow("fixed information without its signature") << patchedWord(good, FixedInfoAt, 0x04BE);
    // The value length says 20 bytes where the fixed information needs 52.
    QTest::newRow("fixed information cut short") << patchedWord(good, 2, 20);
    // 92 + 200 = 292, past the root's end at 240.
    QTest::newRow("child longer than its parent") << patchedWord(good, StringFileInfoAt, 200);
    // A reader that steps from string to string by their lengths would not move on from this one.
    QTest::newRow("string of length zero") << patchedWord(good, StringAt, 0);
    // 152 + 100 = 252, while the string's table ends at 170.
    QTest::newRow("string past its table") << patchedWord(good, StringAt, 100);
    // Ten bytes hold the header and two letters of the key, but not its NUL.
    QTest::newRow("key running past its node") << patchedWord(good, StringTableAt, 10);
    // 204 + 37 = 241, a single byte past the block.
    QTest::newRow("translation past the block") << patchedWord(good, VarAt, 37);
    QTest::newRow("empty") << QByteArray();
    // The six bytes still announce a block of 240.
    QTest::newRow("header only") << good.first(6);
}

void TestVersionBlock::damagedBlockReadsAsNone()
{
    QFETCH(QByteArray, bytes);
    // Must outlive the call, as the reader gets only a view of it.
    const std::vector<char> exact = exactCopy(bytes);
    QCOMPARE(parseVersionBlock(QByteArrayView(exact.data(), qsizetype(exact.size()))), std::nullopt);
}

void TestVersionBlock::valueLengthIsClampedToItsNode()
{
    // Writers disagree on whether a text value's length counts bytes or UTF-16 units; a length
    // past the node reads up to the node's end and no further.
    const QByteArray bytes = patchedWord(smallBlockBytes(), StringAt + 2, 0xFFFF);
    const std::optional<VersionBlock> block = parseVersionBlock(bytes);
    QVERIFY(block);
    QCOMPARE(block->stringValue(QStringLiteral("A")), QStringLiteral("bc"));

    // A translation entry needs four bytes; two are no translation at all.
    const std::optional<VersionBlock> halfTranslation = parseVersionBlock(patchedWord(smallBlockBytes(), VarAt + 2, 2));
    QVERIFY(halfTranslation);
    QVERIFY(halfTranslation->translations.isEmpty());
    // String A is still in the block, but without a translation the lookup has no table to choose.
    QCOMPARE(halfTranslation->stringValue(QStringLiteral("A")), QString());
}

void TestVersionBlock::everyTruncationReadsAsNone()
{
    const QByteArray good = smallBlockBytes();
    // The root's length word says 240, so every shorter piece is refused, even one that lacks only
    // the last padding or value bytes.
    for (qsizetype size = 0; size < good.size(); ++size) {
        const std::vector<char> exact = exactCopy(good.first(size));
        QVERIFY2(!parseVersionBlock(QByteArrayView(exact.data(), qsizetype(exact.size()))),
                 qPrintable(QStringLiteral("cut to %1 bytes").arg(size)));
    }
}

void TestVersionBlock::randomDamageNeverReadsOutside()
{
    // Whatever the reader makes of damaged bytes, it must stay inside them: AddressSanitizer
    // watches the exact-size copies.
    const QByteArray good =
        writeVersionBlock(VersionBlock{FixedFileInfo{},
                                       {table(QStringLiteral("040904E4"),
                                              {{QStringLiteral("CompanyName"), QStringLiteral("Vexar Project")},
                                               {QStringLiteral("FileVersion"), QStringLiteral("3.0.1.49")}})},
                                       {UsEnglish}});
    // The fixed seed makes every run go through the same damaged blocks.
    QRandomGenerator random(20240611);
    int readable = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = good;
        // One to four bytes, drawn once per round; the same position may be hit twice.
        const int changes = 1 + random.bounded(4);
        for (int i = 0; i < changes; ++i) {
            const auto at = qsizetype(random.bounded(int(bytes.size())));
            bytes[at] = char(random.bounded(256));
        }
        // One round in four is also cut. The upper bound is exclusive, so the + 1 allows for
        // keeping the full length.
        if (random.bounded(4) == 0)
            bytes.truncate(random.bounded(int(bytes.size()) + 1));
        const std::vector<char> exact = exactCopy(bytes);
        const std::optional<VersionBlock> block =
            parseVersionBlock(QByteArrayView(exact.data(), qsizetype(exact.size())));
        if (block) {
            ++readable;
            // The lookup runs on whatever was read, so that it too meets odd keys and texts; its
            // answer does not matter.
            block->stringValue(QStringLiteral("FileVersion"));
        }
    }
    // Most damage lands in texts and values, which still read: the rounds did reach the reader.
    QVERIFY(readable > 0);
}

void TestVersionBlock::tooLargeBlockIsRefused()
{
    // 40000 UTF-16 units take 80000 bytes, more than the 65535 a node's 16-bit length can express.
    // The writer must throw instead of storing a wrapped length.
    const VersionBlock block{
        std::nullopt,
        {table(QStringLiteral("040904E4"), {{QStringLiteral("Big"), QString(40000, QLatin1Char('x'))}})},
        {UsEnglish}};
    QVERIFY_THROWS_EXCEPTION(VersionBlockTooLarge, writeVersionBlock(block));
}

void TestVersionBlock::versionNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QList<int>>("parts");

    QTest::newRow("file version") << "3.0.1.49" << true << QList<int>{3, 0, 1, 49};
    // Each part has 16 bits in the block, so 65535 is the largest and 65536, two rows down, the
    // first one refused.
    QTest::newRow("largest parts") << "65535.65535.0.1" << true << QList<int>{65535, 65535, 0, 1};
    QTest::newRow("three parts") << "3.0.1" << false << QList<int>{};
    QTest::newRow("part too large") << "3.0.1.65536" << false << QList<int>{};
    QTest::newRow("not a number") << "3.0.x.49" << false << QList<int>{};
    QTest::newRow("negative") << "3.0.-1.49" << false << QList<int>{};
}

void TestVersionBlock::versionNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QList<int>, parts);
    const std::optional<VersionNumber> number = parseVersionNumber(text);
    QCOMPARE(number.has_value(), valid);
    // For refused texts the parts column is empty and number holds nothing to dereference.
    if (valid)
        QCOMPARE((QList<int>{(*number)[0], (*number)[1], (*number)[2], (*number)[3]}), parts);
}

QTEST_GUILESS_MAIN(TestVersionBlock)
#include "tst_VersionBlock.moc"

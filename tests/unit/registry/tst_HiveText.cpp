// SPDX-License-Identifier: GPL-3.0-or-later
// The hive text format: what is written reads back as it was, and files edited by hand are read
// line by line, skipping only what cannot be read.

#include "platform/registry/HiveText.h"

#include <QtTest>

namespace {

// The root's name is passed to both parseHive and formatHive; the paths inside a Hive start below
// it.
const QString CurrentUser = QStringLiteral("HKEY_CURRENT_USER");
const QString Settings = QStringLiteral("SOFTWARE\\ORVA Net\\Receiver\\R7000");
const QByteArray SettingsHead = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\n";
const QByteArray Valid = SettingsHead + "\"Port\"=dword:00000001\n\"Rate\"=dword:00000002\n\n";

// The "binary junk" row lists the line numbers 1 to 9, which hold only for this seed and this
// length; changing either changes the number of lines.
QByteArray binaryJunk()
{
    QByteArray junk; // nine lines of it
    quint32 state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        junk.append(static_cast<char>(state >> 24));
    }
    return junk;
}

// Builds one key nested depth levels deep with the value "Deep", followed by the settings key with
// port 2, which shows whether reading went on after the deep key. Each component is its level
// number padded on the left with "k": level 7 at length 10 gives "kkkkkkkkk7". A number longer
// than componentLength is not cut, so with length 1 level 300 is still "300".
QByteArray deepKeyFile(int depth, int componentLength)
{
    QByteArray path;
    for (int level = 0; level < depth; ++level)
        path += '\\' + QByteArray::number(level).rightJustified(componentLength, 'k');
    return "REGEDIT4\n\n[HKEY_CURRENT_USER" + path + "]\n\"Deep\"=dword:00000001\n\n" + "[HKEY_CURRENT_USER\\"
        + Settings.toLatin1() + "]\n\"Port\"=dword:00000002\n\n";
}

// "Port" of the settings key, or -1 where there is none.
qint64 portOf(const Hive& hive)
{
    const Hive::Key* key = hive.key(Settings);
    const RegistryValue* port = key ? key->value(QStringLiteral("Port")) : nullptr;
    // A value of another type also gives -1. The result is 64 bits wide so that even dword
    // ffffffff, 4294967295, stays apart from -1.
    return port && port->type == RegistryValue::Type::Dword ? qint64(port->dword) : -1;
}

// Reduces the skipped lines to their numbers, so that the tables need not repeat the wording of
// the reasons.
QList<int> lineNumbers(const QList<SkippedLine>& skipped)
{
    QList<int> numbers;
    for (const SkippedLine& line : skipped)
        numbers.append(line.number);
    return numbers;
}

} // namespace

// The tests work on byte arrays only, with no files: text goes through parseHive, the result
// through formatHive, and that text through parseHive again.
class tst_HiveText : public QObject
{
    Q_OBJECT

private slots:
    void textRoundTrip();
    void handEditedFiles_data();
    void handEditedFiles();
    void deepKeys_data();
    void deepKeys();
};

// Everything the format can hold comes back byte for byte, including values the program never
// reads; an empty key is written unless a subkey brings it back anyway.
void tst_HiveText::textRoundTrip()
{
    // Written exactly as formatHive lays it out, or the comparison below would fail. SOFTWARE has
    // no line of its own because its subkeys imply it, while the empty key "Empty" has no subkey
    // and needs one.
    const QByteArray text = "REGEDIT4\n"
                            "\n"
                            "[HKEY_CURRENT_USER]\n"
                            "@=\"default\"\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\SOFTWARE\\Empty]\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\SOFTWARE\\Typed]\n"
                            "\"Binary\"=hex:00,ff,10\n"
                            "\"Expand\"=hex(2):25,00,41,00,00,00\n"
                            "\"Empty binary\"=hex:\n"
                            "\"Escapes\"=\"a \\\"quote\\\" and a \\\\ backslash\"\n"
                            "\"Unicode \xc3\xa4\"=\"\xe2\x82\xac \xf0\x9f\x93\xbb\"\n"
                            "\"Max\"=dword:ffffffff\n"
                            "\n";
    const ParsedHive parsed = parseHive(text, CurrentUser);
    QCOMPARE(parsed.skipped, QList<SkippedLine>());
    QCOMPARE(formatHive(parsed.hive, CurrentUser), text);
    // The file says "Max" and the lookup "max": value names are found regardless of case.
    QCOMPARE(parsed.hive.key("SOFTWARE\\Typed")->value("max")->dword, 0xffffffffu);
    // Finds SOFTWARE in another case, and although the text names it only as part of longer paths.
    QVERIFY(parsed.hive.hasKey("software"));

    // Here the empty parent is spelled out. Saving drops that line, since "Empty" brings the
    // parent back, and the result equals the first text.
    const QByteArray withEmptyParent =
        QByteArray(text).replace("[HKEY_CURRENT_USER\\SOFTWARE\\Empty]",
                                 "[HKEY_CURRENT_USER\\SOFTWARE]\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Empty]");
    QCOMPARE(formatHive(parseHive(withEmptyParent, CurrentUser).hive, CurrentUser), text);
}

void tst_HiveText::handEditedFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    // The cells are written with LL because QtTest wants the exact column type, and qint64 is long
    // long.
    QTest::addColumn<qint64>("port"); // "Port" in the settings key, -1 when there is none
    QTest::addColumn<QList<int>>("skipped"); // line numbers; 0 for the file as a whole
    QTest::addColumn<bool>("unreadable"); // nothing at all could be read

    const QList<int> none;
    // A file with nothing in it is not an unreadable one: no line is skipped and the flag stays
    // false.
    QTest::newRow("empty file") << QByteArray() << -1LL << none << false;
    QTest::newRow("blank lines only") << QByteArray("\n\n  \n") << -1LL << none << false;
    QTest::newRow("header only") << QByteArray("REGEDIT4\n") << -1LL << none << false;
    QTest::newRow("canonical") << Valid << 1LL << none << false;
    QTest::newRow("CRLF line ends, comments, byte order mark, indentation")
        << QByteArray("\xef\xbb\xbfREGEDIT4\r\n\r\n; saved by hand\r\n  [HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net"
                      "\\Receiver\\R7000]  \r\n\t\"Port\"=dword:0000000C\r\n")
        << 12LL << none << false;
    QTest::newRow("no final line break") << SettingsHead + "\"Port\"=dword:00000003" << 3LL << none << false;
    QTest::newRow("spaces around =") << SettingsHead + "\"Name\" \t= \"x\"\n\"Port\" = dword:00000004\n"
                                     << 4LL << none << false;
    QTest::newRow("version 5 header") << QByteArray(Valid).replace("REGEDIT4", "Windows Registry Editor Version 5.00")
                                      << 1LL << none << false;
    // "REGEDIT4" and two line breaks are 10 bytes, so the text starts directly with the key line.
    QTest::newRow("no header") << Valid.mid(10) << 1LL << none << false;
    QTest::newRow("names in another case")
        << QByteArray("REGEDIT4\n[hkey_current_user\\software\\orva net\\receiver\\r7000]\n\"port\"=dword:00000003\n")
        << 3LL << none << false;
    QTest::newRow("hex value over continued lines")
        << SettingsHead + "\"Blob\"=hex:00,01,\\\n  02,03\n\"Port\"=dword:00000004\n"
        << 4LL << none << false;
    QTest::newRow("a key given twice merges") << SettingsHead + "\"Rate\"=dword:00000001\n[HKEY_CURRENT_USER\\"
            + Settings.toLatin1() + "]\n\"Port\"=dword:00000005\n"
                                              << 5LL << none << false;

    QTest::newRow("one bad value among good ones") << SettingsHead + "\"Rate\"=dword:0000\n\"Port\"=dword:00000006\n"
                                                   << 6LL << QList<int>{4} << false;
    QTest::newRow("truncated in a value") << Valid.left(Valid.indexOf("Rate") + 12) << 1LL << QList<int>{5} << false;
    QTest::newRow("invalid UTF-8 in one line") << SettingsHead + "\"Name\"=\"\xff\xfe\"\n\"Port\"=dword:00000007\n"
                                               << 7LL << QList<int>{4} << false;
    // Both lines are reported here: the first ends in a backslash and loses its continuation, and
    // the second is not valid text.
    QTest::newRow("invalid UTF-8 in a continued line")
        << SettingsHead + "\"Blob\"=hex:00,01,\\\n\xff\xfe\n\"Port\"=dword:00000007\n"
        << 7LL << QList<int>{4, 5} << false;
    // The second "Port", 2, belongs to the key that was skipped. Were it credited to the key
    // before, the result would be 2 and not 7. Only the key line is reported, not the values
    // dropped with it.
    QTest::newRow("invalid UTF-8 in a key line: its values go with it")
        << SettingsHead + "\"Port\"=dword:00000007\n[HKEY_CURRENT_USER\\SOFTWARE\\\xff]\n\"Port\"=dword:00000002\n"
        << 7LL << QList<int>{5} << false;
    // The length of 13 is given because a QByteArray made from a plain C string would end at the
    // NUL.
    QTest::newRow("NUL in one line") << SettingsHead + QByteArray("\"Name\"=\"a\0b\"\n", 13)
            + "\"Port\"=dword:00000008\n"
                                     << 8LL << QList<int>{4} << false;
    // Unlike a continued line with invalid UTF-8, the two lines are joined first and reported as
    // one, under the number of the first.
    QTest::newRow("NUL in a continued line")
        << SettingsHead + "\"Na\\\n" + QByteArray("me\0\"=\"x\"\n", 9) + "\"Port\"=dword:00000008\n"
        << 8LL << QList<int>{4} << false;
    QTest::newRow("unknown escape, unterminated string, unknown type, bad hex")
        << SettingsHead + "\"A\"=\"C:\\temp\"\n\"B\"=\"COM1\n\"C\"=qword:01\n\"D\"=hex:0,1z\n\"Port\"=dword:00000009\n"
        << 9LL << QList<int>{4, 5, 6, 7} << false;
    QTest::newRow("the values of a key of another root go with it")
        << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\HARDWARE]\n\"Port\"=dword:00000001\n") + SettingsHead.mid(10)
            + "\"Port\"=dword:00000002\n"
        << 2LL << QList<int>{2} << false;
    QTest::newRow("a stray backslash does not swallow the next key")
        << SettingsHead + "\"Path\"=\"C:\\\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Port\"=dword:00000005\n"
        << -1LL << QList<int>{4} << false;
    // The backslash promises a further line that the file does not have, so the whole value is
    // skipped and the port before it is kept.
    QTest::newRow("continuation cut off") << SettingsHead + "\"Port\"=dword:00000001\n\"Blob\"=hex:00,01,\\\n"
                                          << 1LL << QList<int>{5} << false;

    QTest::newRow("binary junk") << binaryJunk() << -1LL << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << true;
    QTest::newRow("plain text") << QByteArray("Port=1\nRate=2\n") << -1LL << QList<int>{1, 2} << true;
    QTest::newRow("value before any key")
        << QByteArray("REGEDIT4\n\"Port\"=dword:00000001\n") << -1LL << QList<int>{2} << true;
    QTest::newRow("empty key name") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\\\X]\n") << -1LL
                                    << QList<int>{2} << true;
    // The path takes 800,000 bytes, well below the file size limit, so it is the key itself that
    // is refused.
    QTest::newRow("key nested beyond any real depth")
        << "REGEDIT4\n[HKEY_CURRENT_USER" + QByteArray("\\k").repeated(400000) + "]\n"
        << -1LL << QList<int>{2} << true;
    QTest::newRow("key name longer than any real one") << "REGEDIT4\n[HKEY_CURRENT_USER\\" + QByteArray(256, 'k')
            + "]\n" << -1LL << QList<int>{2} << true;
    QTest::newRow("larger than any hive")
        << SettingsHead + QByteArray(9 * 1024 * 1024, '\n') << -1LL << QList<int>{0} << true;
}

// Whatever was read also survives a save: it is written so that it reads back, whole and alike.
void tst_HiveText::handEditedFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, port);
    QFETCH(QList<int>, skipped);
    QFETCH(bool, unreadable);

    const ParsedHive parsed = parseHive(text, CurrentUser);
    QCOMPARE(portOf(parsed.hive), port);
    QCOMPARE(lineNumbers(parsed.skipped), skipped);
    QCOMPARE(parsed.unreadable, unreadable);
    for (const SkippedLine& line : parsed.skipped)
        QVERIFY(!line.reason.isEmpty());

    // Runs for the damaged files too: what was kept must be written without anything the parser
    // would skip, and a second save must give the same bytes.
    const QByteArray saved = formatHive(parsed.hive, CurrentUser);
    const ParsedHive reread = parseHive(saved, CurrentUser);
    QCOMPARE(reread.skipped, QList<SkippedLine>());
    QVERIFY(reread.hive == parsed.hive);
    QCOMPARE(formatHive(reread.hive, CurrentUser), saved);
}

void tst_HiveText::deepKeys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("deepKeyRead");

    // The path is 301 times 11, or 3311 characters long, counting a backslash for each level.
    QTest::newRow("301 levels within the path limit") << deepKeyFile(301, 10) << true;
    QTest::newRow("512 levels of one letter") << deepKeyFile(512, 1) << true;
    // Each level costs 256 characters with its backslash, 77,056 in all; the depth of 301 is
    // accepted in the first row, so the length decides.
    QTest::newRow("301 levels of 255 characters, beyond the path limit") << deepKeyFile(301, 255) << false;
    // The path has 1942 characters, fewer than the 3311 accepted in the first row, so only the
    // depth can be the reason.
    QTest::newRow("513 levels, beyond the depth limit") << deepKeyFile(513, 1) << false;
}

// A deep key costs its path once in the file, not once per level: the save is no larger than
// the file read, and reads back the same. A path beyond the limits is skipped with its values,
// and the rest of the file is kept.
void tst_HiveText::deepKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, deepKeyRead);

    const ParsedHive parsed = parseHive(text, CurrentUser);
    QCOMPARE(parsed.skipped.isEmpty(), deepKeyRead);
    // Holds in all four rows: the settings key comes after the deep one and must be read whether
    // or not that was skipped.
    QCOMPARE(portOf(parsed.hive), 2);
    const QByteArray saved = formatHive(parsed.hive, CurrentUser);
    // Were each of 301 levels written as a key of its own, the paths would add up to about 500,000
    // characters instead of 3311.
    QVERIFY2(saved.size() <= text.size(), qPrintable(QString::number(saved.size())));
    const ParsedHive reread = parseHive(saved, CurrentUser);
    QCOMPARE(reread.skipped, QList<SkippedLine>());
    QVERIFY(reread.hive == parsed.hive);
    QCOMPARE(saved.contains("\"Deep\"=dword:00000001"), deepKeyRead);
}

QTEST_GUILESS_MAIN(tst_HiveText)
#include "tst_HiveText.moc"

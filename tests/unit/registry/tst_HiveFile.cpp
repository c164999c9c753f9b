// The hive file: the text format, files that cannot be parsed, and saves that never leave a
// half-written hive.

#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "tests/unit/registry/ScratchConfig.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

const QString Settings = QStringLiteral("\\SOFTWARE\\ORVA Net\\Receiver\\R7000");
const QString CurrentUser = QStringLiteral("HKEY_CURRENT_USER");

const QByteArray Valid = "REGEDIT4\n"
                         "\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\n"
                         "\"Port\"=dword:00000001\n"
                         "\"Rate\"=dword:00000002\n"
                         "\n";

// What a later save must not lose: the settings and a key the program does not know.
const QByteArray Stored = "REGEDIT4\n"
                          "\n"
                          "[HKEY_CURRENT_USER\\SOFTWARE]\n"
                          "\n"
                          "[HKEY_CURRENT_USER\\SOFTWARE\\Elsewhere]\n"
                          "\"Kept\"=\"yes\"\n"
                          "\n";

QByteArray binaryJunk()
{
    QByteArray junk;
    quint32 state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        junk.append(static_cast<char>(state >> 24));
    }
    return junk;
}

} // namespace

class tst_HiveFile : public QObject
{
    Q_OBJECT

private slots:
    void textRoundTrip();
    void acceptedFiles_data();
    void acceptedFiles();
    void unparsableFiles_data();
    void unparsableFiles();
    void unreadableFileIsKeptBeforeBeingReplaced();
    void folderInPlaceOfTheHive();
    void validFileIsNeverCopied();
    void unchangedSaveWritesNothing();
    void readersAlwaysSeeAWholeFile();
    void failedSaveReportsAndLeavesTheFile();
    void missingFolderCannotBeCreated();
};

// Everything the format can hold comes back byte for byte, including values the program never
// reads.
void tst_HiveFile::textRoundTrip()
{
    const QByteArray text = "REGEDIT4\n"
                            "\n"
                            "[HKEY_CURRENT_USER]\n"
                            "@=\"default\"\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\SOFTWARE]\n"
                            "\n"
                            "[HKEY_CURRENT_USER\\SOFTWARE\\Typed]\n"
                            "\"Binary\"=hex:00,ff,10\n"
                            "\"Expand\"=hex(2):25,00,41,00,00,00\n"
                            "\"Empty binary\"=hex:\n"
                            "\"Escapes\"=\"a \\\"quote\\\" and a \\\\ backslash\"\n"
                            "\"Unicode \xc3\xa4\"=\"\xe2\x82\xac \xf0\x9f\x93\xbb\"\n"
                            "\"Max\"=dword:ffffffff\n"
                            "\n";
    const auto hive = parseHive(text, CurrentUser);
    QVERIFY(hive);
    QCOMPARE(formatHive(*hive, CurrentUser), text);
    QCOMPARE(hive->key("SOFTWARE\\Typed")->value("Max")->dword, 0xffffffffu);
}

void tst_HiveFile::acceptedFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("port"); // "Port" in the settings key, "" when there is none

    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("blank lines only") << QByteArray("\n\n  \n") << "";
    QTest::newRow("header only") << QByteArray("REGEDIT4\n") << "";
    QTest::newRow("canonical") << Valid << "1";
    QTest::newRow("CRLF line ends, comments, byte order mark, indentation")
        << QByteArray("\xef\xbb\xbfREGEDIT4\r\n\r\n; saved by hand\r\n  [HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net"
                      "\\Receiver\\R7000]  \r\n\"Port\"=dword:0000000C\r\n")
        << "12";
    QTest::newRow("version 5 header") << QByteArray(Valid).replace("REGEDIT4", "Windows Registry Editor Version 5.00")
                                      << "1";
    QTest::newRow("root name in another case")
        << QByteArray("REGEDIT4\n[hkey_current_user\\software\\orva net\\receiver\\r7000]\n\"port\"=dword:00000003\n")
        << "3";
    QTest::newRow("hex value over continued lines")
        << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\n"
                      "\"Blob\"=hex:00,01,\\\n  02,03\n\"Port\"=dword:00000004\n")
        << "4";
    QTest::newRow("a key given twice merges")
        << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\n\"Rate\"=dword:00000001\n"
                      "[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\n\"Port\"=dword:00000005\n")
        << "5";
}

void tst_HiveFile::acceptedFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, port);

    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, text);
    Registry registry;
    if (port.isEmpty()) {
        QVERIFY(!registry.keyExists(Settings));
    } else {
        QVERIFY(registry.openKeyReadOnly(Settings));
        QCOMPARE(QString::number(registry.readInteger("Port")), port);
    }
    QVERIFY(registry.openKey("\\SOFTWARE\\Vexar", true));
    registry.writeInteger("Saved", 1);
    registry.closeKey();
    QCOMPARE(ScratchConfig::corruptCopies(RootKey::CurrentUser), QStringList());
}

void tst_HiveFile::unparsableFiles_data()
{
    QTest::addColumn<QByteArray>("text");

    const QByteArray settingsHead = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\n";
    QTest::newRow("plain text") << QByteArray("Port=1\nRate=2\n");
    QTest::newRow("binary junk") << binaryJunk();
    QTest::newRow("truncated in a section line") << Valid.left(40);
    QTest::newRow("truncated in a value") << Valid.left(Valid.indexOf("Rate") + 12);
    QTest::newRow("dword cut short") << settingsHead + "\"Port\"=dword:0000\n";
    QTest::newRow("dword that is not hex") << settingsHead + "\"Port\"=dword:0000000g\n";
    QTest::newRow("invalid UTF-8") << settingsHead + "\"Port\"=\"\xff\xfe\"\n";
    QTest::newRow("NUL inside") << settingsHead + QByteArray("\"Port\"=\"a\0b\"\n", 14);
    QTest::newRow("value before any key") << QByteArray("REGEDIT4\n\"Port\"=dword:00000001\n");
    QTest::newRow("key of another root") << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\HARDWARE]\n");
    QTest::newRow("empty key name") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\\\X]\n");
    QTest::newRow("unknown escape") << settingsHead + "\"Path\"=\"C:\\temp\"\n";
    QTest::newRow("unterminated string") << settingsHead + "\"Port\"=\"COM1\n";
    QTest::newRow("unknown value type") << settingsHead + "\"Port\"=qword:0000000000000001\n";
    QTest::newRow("bad hex bytes") << settingsHead + "\"Blob\"=hex:0,1z\n";
    QTest::newRow("continuation cut off") << settingsHead + "\"Blob\"=hex:00,01,\\\n";
    QTest::newRow("no header") << QByteArray(Valid).mid(10);
    QTest::newRow("one huge line") << settingsHead + "\"Port\"=\"" + QByteArray(2 * 1024 * 1024, 'x') + "\n";
    QTest::newRow("key nested beyond any real depth")
        << "REGEDIT4\n[HKEY_CURRENT_USER" + QByteArray("\\k").repeated(400000) + "]\n";
    QTest::newRow("key name longer than any real one")
        << "REGEDIT4\n[HKEY_CURRENT_USER\\" + QByteArray(256, 'k') + "]\n";
    QTest::newRow("larger than any hive") << settingsHead + QByteArray(9 * 1024 * 1024, '\n');
}

// An unparsable hive reads as having no keys, and is kept beside as a dated copy before the
// first save replaces it.
void tst_HiveFile::unparsableFiles()
{
    QFETCH(QByteArray, text);

    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, text);
    {
        Registry reader;
        QVERIFY(!reader.keyExists("\\SOFTWARE"));
        QVERIFY(!reader.openKeyReadOnly(Settings));
        QVERIFY(reader.valueNames().isEmpty());
    }
    QCOMPARE(ScratchConfig::corruptCopies(RootKey::CurrentUser), QStringList());
    QCOMPARE(ScratchConfig::readHive(RootKey::CurrentUser), text);

    Registry writer;
    QVERIFY(writer.openKey(Settings, true));
    writer.writeInteger("Port", 7);
    writer.closeKey();

    const QStringList copies = ScratchConfig::corruptCopies(RootKey::CurrentUser);
    QCOMPARE(copies.size(), 1);
    QVERIFY(QRegularExpression("HKEY_CURRENT_USER\\.reg\\.corrupt-\\d{8}-\\d{6}$").match(copies.first()).hasMatch());
    QFile copy(copies.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), text);

    const auto saved = parseHive(ScratchConfig::readHive(RootKey::CurrentUser), CurrentUser);
    QVERIFY(saved);
    QCOMPARE(saved->key(Settings.mid(1))->value("Port")->dword, 7u);

    // A second save of the now valid hive keeps no further copy.
    QVERIFY(writer.openKey(Settings, false));
    writer.writeInteger("Port", 8);
    writer.closeKey();
    QCOMPARE(ScratchConfig::corruptCopies(RootKey::CurrentUser).size(), 1);
}

void tst_HiveFile::unreadableFileIsKeptBeforeBeingReplaced()
{
    if (::geteuid() == 0)
        QSKIP("running as root: file permissions do not stop reading");
    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, Stored);
    const QString path = ScratchConfig::hivePath(RootKey::CurrentUser);
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));

    Registry registry;
    QVERIFY(!registry.keyExists("\\SOFTWARE\\Elsewhere"));
    QVERIFY(registry.openKey(Settings, true));
    registry.writeInteger("Port", 1);
    registry.closeKey();

    QVERIFY(Registry().keyExists(Settings));
    const QStringList copies = ScratchConfig::corruptCopies(RootKey::CurrentUser);
    QCOMPARE(copies.size(), 1);
    QFile::setPermissions(copies.first(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile copy(copies.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), Stored);
}

void tst_HiveFile::folderInPlaceOfTheHive()
{
    ScratchConfig config;
    QVERIFY(QDir().mkpath(ScratchConfig::hivePath(RootKey::CurrentUser)));
    Registry registry;
    QVERIFY(!registry.keyExists(Settings));
    QVERIFY(registry.openKey(Settings, true));
    registry.writeInteger("Port", 1);
    QVERIFY_THROWS_EXCEPTION(RegistryWriteError, registry.closeKey());
    QVERIFY(QFileInfo(ScratchConfig::hivePath(RootKey::CurrentUser)).isDir());
}

void tst_HiveFile::validFileIsNeverCopied()
{
    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, Stored);
    for (int save = 0; save < 3; ++save) {
        Registry registry;
        registry.deleteKey(Settings);
        QVERIFY(registry.openKey(Settings, true));
        registry.writeInteger("Port", save);
    }
    QCOMPARE(ScratchConfig::corruptCopies(RootKey::CurrentUser), QStringList());
    Registry reader;
    QVERIFY(reader.openKeyReadOnly("\\SOFTWARE\\Elsewhere"));
    QCOMPARE(reader.readString("Kept"), QStringLiteral("yes"));
}

void tst_HiveFile::unchangedSaveWritesNothing()
{
    ScratchConfig config;
    const auto saveSettings = [] {
        Registry registry;
        QVERIFY(registry.deleteKey(Settings) || !registry.keyExists(Settings));
        QVERIFY(registry.openKey(Settings, true));
        registry.writeInteger("Port", 1);
        registry.writeInteger("Rate", 2);
    };
    saveSettings();
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile file(ScratchConfig::hivePath(RootKey::CurrentUser));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    saveSettings();
    QCOMPARE(QFileInfo(ScratchConfig::hivePath(RootKey::CurrentUser)).lastModified().toSecsSinceEpoch(),
             longAgo.toSecsSinceEpoch());
}

// A reader running beside a stream of saves only ever sees one whole hive or the next.
void tst_HiveFile::readersAlwaysSeeAWholeFile()
{
    ScratchConfig config;
    const QString path = ScratchConfig::hivePath(RootKey::CurrentUser);
    {
        Registry registry;
        QVERIFY(registry.openKey(Settings, true));
        registry.writeString("Padding", QString(32 * 1024, u'p'));
    }

    std::atomic<bool> done = false;
    std::atomic<int> reads = 0;
    std::atomic<int> broken = 0;
    std::thread reader([&] {
        while (!done) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                ++broken;
                continue;
            }
            const auto hive = parseHive(file.readAll(), CurrentUser);
            if (!hive || !hive->key(Settings.mid(1)) || !hive->key(Settings.mid(1))->value("Padding"))
                ++broken;
            ++reads;
        }
    });
    for (int save = 0; save < 40; ++save) {
        Registry registry;
        registry.deleteKey(Settings);
        registry.openKey(Settings, true);
        registry.writeInteger("Save", save);
        registry.writeString("Padding", QString(32 * 1024 + save, u'p'));
    }
    done = true;
    reader.join();
    QVERIFY(reads > 0);
    QCOMPARE(broken.load(), 0);
}

void tst_HiveFile::failedSaveReportsAndLeavesTheFile()
{
    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, Valid);
    // A folder where the temporary file must go makes the save fail, also for root.
    const QString temporary = ScratchConfig::hivePath(RootKey::CurrentUser) + ".tmp";
    QVERIFY(QDir().mkpath(temporary));

    Registry registry;
    QVERIFY(registry.openKey(Settings, false));
    registry.writeInteger("Port", 9);
    QVERIFY_THROWS_EXCEPTION(RegistryWriteError, registry.closeKey());
    QCOMPARE(ScratchConfig::readHive(RootKey::CurrentUser), Valid);

    // The failed changes are gone, not left to be saved later by the destructor.
    QVERIFY(QDir().rmdir(temporary));
    registry.closeKey();
    QCOMPARE(ScratchConfig::readHive(RootKey::CurrentUser), Valid);
}

void tst_HiveFile::missingFolderCannotBeCreated()
{
    ScratchConfig config;
    QFile blocker(HiveFile::folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Registry registry;
    QVERIFY(registry.openKey(Settings, true));
    registry.writeInteger("Port", 1);
    QVERIFY_THROWS_EXCEPTION(RegistryWriteError, registry.closeKey());
}

QTEST_GUILESS_MAIN(tst_HiveFile)
#include "tst_HiveFile.moc"

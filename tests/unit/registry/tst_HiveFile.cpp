// SPDX-License-Identifier: GPL-3.0-or-later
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

// Registry takes paths with a leading backslash, while Hive::key takes them without one; hence
// Settings.mid(1) wherever a test looks into a parsed hive.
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

// The same 4096 bytes come out on every run: the seed is fixed, the unsigned arithmetic wraps
// modulo 2^32, and the top byte of each state is taken.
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

// Each test function makes its own ScratchConfig first, so that HiveFile resolves to a fresh
// temporary folder and no test sees the hive of another or of the user.
class tst_HiveFile : public QObject
{
    Q_OBJECT

private slots:
    void unparsableFiles_data();
    void unparsableFiles();
    void lineThatIsNotTextIsToldAndSkipped();
    void unreadableFileIsKeptBeforeBeingReplaced();
    void folderInPlaceOfTheHive();
    void validFileIsNeverCopied();
    void unchangedSaveWritesNothing();
    void readersAlwaysSeeAWholeFile();
    void failedSaveReportsAndLeavesTheFile();
    void missingFolderCannotBeCreated();
};

void tst_HiveFile::unparsableFiles_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("plain text") << QByteArray("Port=1\nRate=2\n");
    QTest::newRow("binary junk") << binaryJunk();
    // Well formed, but the tests store it as the hive of HKEY_CURRENT_USER, where a key of another
    // root does not belong.
    QTest::newRow("key of another root") << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\HARDWARE]\n\"Port\"=\"1\"\n");
    // The header and the key are fine; the 9 MiB of line breaks alone put the file over the 8 MiB
    // read limit.
    QTest::newRow("larger than any hive")
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n" + QByteArray(9 * 1024 * 1024, '\n');
}

// A hive of which nothing can be read reads as having no keys, and is kept beside as a dated copy
// before the first save replaces it.
void tst_HiveFile::unparsableFiles()
{
    QFETCH(QByteArray, text);

    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, text);
    {
        // The expected warning is also a check: QtTest fails the function if a message announced
        // here does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("HKEY_CURRENT_USER\\.reg.*skipped"));
        Registry reader;
        QVERIFY(!reader.keyExists("\\SOFTWARE"));
        QVERIFY(!reader.openKeyReadOnly(Settings));
        QVERIFY(reader.valueNames().isEmpty());
    }
    // The reader has been destroyed by now, so this shows that neither reading nor closing a
    // Registry that changed nothing makes a copy or touches the file.
    QCOMPARE(ScratchConfig::corruptCopies(RootKey::CurrentUser), QStringList());
    QCOMPARE(ScratchConfig::readHive(RootKey::CurrentUser), text);

    Registry writer;
    // With true the key is created when missing, as it must be here, where the hive read as empty.
    QVERIFY(writer.openKey(Settings, true));
    writer.writeInteger("Port", 7);
    // Changes are held in memory until closeKey, which saves them; the file and its copy can be
    // checked only after this.
    writer.closeKey();

    const QStringList copies = ScratchConfig::corruptCopies(RootKey::CurrentUser);
    QCOMPARE(copies.size(), 1);
    // The copy's name is the hive's name followed by eight digits, a hyphen and six digits.
    QVERIFY(QRegularExpression("HKEY_CURRENT_USER\\.reg\\.corrupt-\\d{8}-\\d{6}$").match(copies.first()).hasMatch());
    QFile copy(copies.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), text);

    const ParsedHive saved = parseHive(ScratchConfig::readHive(RootKey::CurrentUser), CurrentUser);
    QCOMPARE(saved.skipped, QList<SkippedLine>());
    QCOMPARE(saved.hive.key(Settings.mid(1))->value("Port")->dword, 7u);

    // A second save of the now valid hive keeps no further copy.
    QVERIFY(writer.openKey(Settings, false));
    // The value goes from 7 to 8 so that this save has something to write; an unchanged hive would
    // not be written, and the count of copies would prove nothing.
    writer.writeInteger("Port", 8);
    writer.closeKey();
    QCOMPARE(ScratchConfig::corruptCopies(RootKey::CurrentUser).size(), 1);
}

// A line whose bytes are not UTF-8 is left out and told of; the lines around it are read.
void tst_HiveFile::lineThatIsNotTextIsToldAndSkipped()
{
    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser,
                             QByteArray(Valid).replace("\"Rate\"", "\"R\xe4te\"=\"x\"\n\"Rate\""));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("HKEY_CURRENT_USER\\.reg line 5: skipped: .*UTF-8"));
    Registry reader;
    QVERIFY(reader.openKeyReadOnly(Settings));
    QCOMPARE(reader.valueNames(), (QStringList{"Port", "Rate"}));
    QCOMPARE(reader.readInteger("Rate"), 2);
}

// A file that cannot even be opened is treated like one that cannot be parsed: it reads as having
// no keys, and the first save sets it aside instead of losing what it held.
void tst_HiveFile::unreadableFileIsKeptBeforeBeingReplaced()
{
    if (::geteuid() == 0)
        QSKIP("running as root: file permissions do not stop reading");
    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, Stored);
    const QString path = ScratchConfig::hivePath(RootKey::CurrentUser);
    // An empty permission set takes reading away from the owner too.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));

    Registry registry;
    QVERIFY(!registry.keyExists("\\SOFTWARE\\Elsewhere"));
    QVERIFY(registry.openKey(Settings, true));
    registry.writeInteger("Port", 1);
    registry.closeKey();

    // A new Registry reads the file afresh, so this proves that the replacement is on disk and
    // readable.
    QVERIFY(Registry().keyExists(Settings));
    const QStringList copies = ScratchConfig::corruptCopies(RootKey::CurrentUser);
    QCOMPARE(copies.size(), 1);
    // The copy may still have the empty permission set given to the hive, so reading is allowed
    // again before it is opened.
    QFile::setPermissions(copies.first(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile copy(copies.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), Stored);
}

// With a directory at the hive's path, reading finds no keys and edits in memory work; the trouble
// is told only when closeKey tries to save, and the directory stays.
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
    // Each pass saves when its Registry is destroyed at the end of the loop body. The port is 0, 1
    // and then 2, so each save has a change to write, and the unrelated key must survive all
    // three.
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

// Deleting the key and writing the same values again leaves the hive as it was, so the second save
// must not touch the file. The modification time, set back by an hour, shows whether it did.
void tst_HiveFile::unchangedSaveWritesNothing()
{
    ScratchConfig config;
    const auto saveSettings = [] {
        Registry registry;
        // On the first call there is no key to delete and deleteKey may return false; what matters
        // is that the key is absent before it is built again.
        QVERIFY(registry.deleteKey(Settings) || !registry.keyExists(Settings));
        QVERIFY(registry.openKey(Settings, true));
        registry.writeInteger("Port", 1);
        registry.writeInteger("Rate", 2);
    };
    saveSettings();
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile file(ScratchConfig::hivePath(RootKey::CurrentUser));
        // ReadWrite opens without truncating, so only the time changes and not the content the
        // next save is compared with.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    saveSettings();
    // Compared in whole seconds, as a file system may store times more coarsely than QDateTime; a
    // rewrite would be off by about 3600.
    QCOMPARE(QFileInfo(ScratchConfig::hivePath(RootKey::CurrentUser)).lastModified().toSecsSinceEpoch(),
             longAgo.toSecsSinceEpoch());
}

// A reader running beside a stream of saves only ever sees one whole hive or the next.
void tst_HiveFile::readersAlwaysSeeAWholeFile()
{
    ScratchConfig config;
    const QString path = ScratchConfig::hivePath(RootKey::CurrentUser);
    {
        // The first hive must be on disk before the thread starts, because the reader counts a
        // file it cannot open as broken.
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
                // A failed open counts too: replacing the hive must not leave even a moment
                // without a file under its name.
                ++broken;
                continue;
            }
            const ParsedHive parsed = parseHive(file.readAll(), CurrentUser);
            const Hive::Key* settings = parsed.hive.key(Settings.mid(1));
            // A cut-off file would show as a skipped line, a missing key or a missing "Padding"
            // value.
            if (!parsed.skipped.isEmpty() || !settings || !settings->value("Padding"))
                ++broken;
            ++reads;
        }
    });
    for (int save = 0; save < 40; ++save) {
        Registry registry;
        // The deletion must not reach the disk on its own, since the reader would then find no
        // settings key. Only the finished state is saved, when the Registry is destroyed at the
        // end of the pass.
        registry.deleteKey(Settings);
        registry.openKey(Settings, true);
        registry.writeInteger("Save", save);
        // The number and the growing padding make each of the 40 hives differ from the one before,
        // so none of the saves is passed over as unchanged.
        registry.writeString("Padding", QString(32 * 1024 + save, u'p'));
    }
    // Must come before join, or the reader would loop forever. The thread only counts; the checks
    // are made here once it has ended.
    done = true;
    reader.join();
    // Without a single read the count of broken files would be zero and mean nothing.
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
    // With the obstacle gone a save could succeed, so a change still held in memory would now show
    // up as port 9.
    registry.closeKey();
    QCOMPARE(ScratchConfig::readHive(RootKey::CurrentUser), Valid);
}

void tst_HiveFile::missingFolderCannotBeCreated()
{
    ScratchConfig config;
    // A plain file takes the name of the hive folder, so the folder cannot be made. Opening it
    // works only while the folder does not exist yet and its parent does.
    QFile blocker(HiveFile::folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Registry registry;
    // Opening and writing succeed because nothing is stored before closeKey, which is where the
    // missing folder is reported.
    QVERIFY(registry.openKey(Settings, true));
    registry.writeInteger("Port", 1);
    QVERIFY_THROWS_EXCEPTION(RegistryWriteError, registry.closeKey());
}

QTEST_GUILESS_MAIN(tst_HiveFile)
#include "tst_HiveFile.moc"

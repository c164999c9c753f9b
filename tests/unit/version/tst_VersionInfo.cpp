// SPDX-License-Identifier: GPL-3.0-or-later
// The version-information reader on real files: the program's own executable, bare blocks made
// here, and files that hold no block.

#include "platform/version/VersionBlockWriter.h"
#include "platform/version/VersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks VersionInfo on actual files: executables that carry the release block, files holding
// nothing but a block, and files with none. Small blocks are made with blockWith() and put into
// temporary folders by writeFile(), then read back through setFileName() and stringValue(). The
// last tests settle how a name becomes a file: a bare name is looked for beside the running
// executable before the working directory, and an empty one means the executable itself. The names
// listed here must have a value in the release block.
const QStringList ReleaseNames = {QStringLiteral("CompanyName"),      QStringLiteral("FileDescription"),
                                  QStringLiteral("FileVersion"),      QStringLiteral("InternalName"),
                                  QStringLiteral("OriginalFilename"), QStringLiteral("ProductName"),
                                  QStringLiteral("ProductVersion"),   QStringLiteral("Comments")};
// Names the release block leaves out, which must read as empty.
const QStringList AbsentNames = {QStringLiteral("LegalCopyright"), QStringLiteral("LegalTrademarks"),
                                 QStringLiteral("PrivateBuild"), QStringLiteral("SpecialBuild")};

// The table key 040904E4 spells out the translation 0x0409, 0x04E4. If the two differed, lookups
// would find no table and read as empty.
QByteArray blockWith(const QString& productName)
{
    return writeVersionBlock(
        VersionBlock{std::nullopt,
                     {{QStringLiteral("040904E4"), {{QStringLiteral("ProductName"), productName}}}},
                     {{0x0409, 0x04E4}}});
}

// Returns false on a short write as well as on a failed open. The file is closed and its buffer
// flushed on return, so callers can read it at once.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void readsTheReleaseBlock_data();
    void readsTheReleaseBlock();
    void readsBareBlockFile();
    void fileWithoutBlockReadsEmpty_data();
    void fileWithoutBlockReadsEmpty();
    void bareNameLooksBesideTheExecutableFirst();
    void emptyNameIsTheRunningExecutable();
};

void TestVersionInfo::readsTheReleaseBlock_data()
{
    QTest::addColumn<QString>("fileName");
    // An empty name stands for not calling setFileName() at all. The same values are expected as
    // for the other executable, so this test program has to carry the release block too.
    QTest::newRow("running executable, from creation") << QString();
    QTest::newRow("vexar executable") << QStringLiteral(VEXAR_EXECUTABLE);
}

void TestVersionInfo::readsTheReleaseBlock()
{
    QFETCH(QString, fileName);
    VersionInfo info;
    if (!fileName.isEmpty())
        info.setFileName(fileName);
    QVERIFY(info.hasVersionInfo());
    QCOMPARE(info.stringValue(QStringLiteral("FileVersion")), QStringLiteral("3.0.1.49"));
    QCOMPARE(info.stringValue(QStringLiteral("ProductVersion")), QStringLiteral("2.0.0.0"));
    for (const QString& name : ReleaseNames)
        QVERIFY2(!info.stringValue(name).isEmpty(), qPrintable(name));
    for (const QString& name : AbsentNames)
        QVERIFY2(info.stringValue(name).isEmpty(), qPrintable(name));
}

void TestVersionInfo::readsBareBlockFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("made.bin"));
    QVERIFY(writeFile(path, blockWith(QStringLiteral("Made here"))));
    VersionInfo info;
    info.setFileName(path);
    QCOMPARE(info.fileName(), path);
    QCOMPARE(info.stringValue(QStringLiteral("ProductName")), QStringLiteral("Made here"));
    // blockWith() writes only ProductName, so any other name reads as empty.
    QCOMPARE(info.stringValue(QStringLiteral("FileVersion")), QString());
}

void TestVersionInfo::fileWithoutBlockReadsEmpty_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents"); // written to fileName in a scratch folder when not null

    // A null array leaves the path as it is, and nothing is written.
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/vexar") << QByteArray();
    QTest::newRow("folder") << QStringLiteral("/tmp") << QByteArray();
    QTest::newRow("ELF file without the section") << QStringLiteral(ELF_WITHOUT_BLOCK) << QByteArray();
    // QByteArray("") is empty but not null, so a file of zero bytes does get created.
    QTest::newRow("empty file") << QStringLiteral("empty") << QByteArray("");
    QTest::newRow("text file") << QStringLiteral("notes.txt") << QByteArray("CompanyName=Vexar\n");
    // The block's length word still counts the 8 bytes cut from its end.
    QTest::newRow("truncated block") << QStringLiteral("cut.bin") << blockWith(QStringLiteral("Cut")).chopped(8);
}

void TestVersionInfo::fileWithoutBlockReadsEmpty()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QTemporaryDir folder;
    QString path = fileName;
    if (!contents.isNull()) {
        path = folder.filePath(fileName);
        QVERIFY(writeFile(path, contents));
    }
    VersionInfo info;
    info.setFileName(path);
    QVERIFY(!info.hasVersionInfo());
    QCOMPARE(info.stringValue(QStringLiteral("ProductName")), QString());
    QCOMPARE(info.stringValue(QStringLiteral("FileVersion")), QString());
}

void TestVersionInfo::bareNameLooksBesideTheExecutableFirst()
{
    QTemporaryDir folder;
    const QString executableName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Has the executable's name but sits in the working directory. If that were searched first,
    // ProductName would read Impostor and FileVersion would be empty.
    QVERIFY(writeFile(folder.filePath(executableName), blockWith(QStringLiteral("Impostor"))));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("only-here.bin")), blockWith(QStringLiteral("Only here"))));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    // Runs on every way out, including the early return of a failed check. Being declared after
    // folder, it leaves the folder before that is removed.
    auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });

    VersionInfo info;
    info.setFileName(executableName);
    QCOMPARE(info.stringValue(QStringLiteral("FileVersion")), QStringLiteral("3.0.1.49"));
    QCOMPARE(info.stringValue(QStringLiteral("ProductName")), QStringLiteral("Vexar"));

    // This name exists only in the working directory, which is where the search must go on to.
    info.setFileName(QStringLiteral("only-here.bin"));
    QCOMPARE(info.stringValue(QStringLiteral("ProductName")), QStringLiteral("Only here"));
}

void TestVersionInfo::emptyNameIsTheRunningExecutable()
{
    VersionInfo info;
    // Drops the block read at creation first; otherwise the last check would pass even if an empty
    // name did nothing.
    info.setFileName(QStringLiteral("/nonexistent/vexar"));
    QVERIFY(!info.hasVersionInfo());
    info.setFileName(QString());
    QCOMPARE(info.stringValue(QStringLiteral("FileVersion")), QStringLiteral("3.0.1.49"));
}

// Creates the QCoreApplication that applicationFilePath() depends on, without needing a display.
QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_VersionInfo.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/RecordingFile.h"
#include "audio/RecordingFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks how recordings are named, which of them prune() removes, and how opening a file fails.
// The pruning test fills a temporary folder through makeFile(), prunes it once and compares the
// names left over. Size and age come from the files themselves, so makeFile() has to set both.
class tst_RecordingFolder : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data();
    void fileNames();
    void limitsRemoveTheOldestFirst_data();
    void limitsRemoveTheOldestFirst();
    void unwritableFolderIsRefused();

private:
    // A file of this size, as old as given.
    static void makeFile(const QDir& folder, const QString& name, qint64 bytes, int ageDays);
};

void tst_RecordingFolder::makeFile(const QDir& folder, const QString& name, qint64 bytes, int ageDays)
{
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
    // The bytes must reach the file before its time is set: a buffered write carried out later, on
    // closing, would set the modification time back to now. The file also has to be open for
    // setFileTime().
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime);
}

void tst_RecordingFolder::fileNames_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<RecordingFormat>("format");
    QTest::addColumn<QString>("name");
    // Date and time, the frequency in Hz, then the mode: 14:03:05 on 1 March 2025 at 145.5 MHz.
    QTest::newRow("FLAC") << "FMN" << RecordingFormat::Flac << "20250301-140305_145500000_FMN.flac";
    QTest::newRow("WAV") << "AM" << RecordingFormat::Wav << "20250301-140305_145500000_AM.wav";
    // Without a mode its underscore goes too, so the name does not end in a bare separator.
    QTest::newRow("mode not known") << "" << RecordingFormat::Flac << "20250301-140305_145500000.flac";
}

void tst_RecordingFolder::fileNames()
{
    QFETCH(QString, mode);
    QFETCH(RecordingFormat, format);
    const RecordingSubject subject{QDateTime(QDate(2025, 3, 1), QTime(14, 3, 5)), 145'500'000, mode};
    QTEST(RecordingFile::fileName(subject, format), "name");
}

void tst_RecordingFolder::limitsRemoveTheOldestFirst_data()
{
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("maxAgeDays");
    QTest::addColumn<QStringList>("left");
    // The last name has a recording's extension but not the form of its name, so the extension
    // alone must not be enough to remove a file.
    const QStringList all{"20250101-000000_145500000_FMN.flac", "20250102-000000_145500000_FMN.wav",
                          "20250103-000000_145500000_FMN.flac", "notes.txt", "holiday.flac"};
    // Zero turns a limit off; it does not mean that nothing may be kept.
    QTest::newRow("no limits") << qint64(0) << 0 << all;
    // The three recordings take 3000 bytes. Removing the first leaves 2000, still over 1500;
    // removing the second leaves 1000, which fits.
    QTest::newRow("size: oldest go until it fits")
        << qint64(1500) << 0
        << QStringList{"20250103-000000_145500000_FMN.flac", "notes.txt", "holiday.flac"};
    // The recordings are 10, 3 and 2 days old by modification time, so only the first goes. The
    // dates in their names do not count here: by those, all three would be too old.
    QTest::newRow("age: older than 5 days go")
        << qint64(0) << 5
        << QStringList{"20250102-000000_145500000_FMN.wav", "20250103-000000_145500000_FMN.flac", "notes.txt",
                       "holiday.flac"};
}

void tst_RecordingFolder::limitsRemoveTheOldestFirst()
{
    QFETCH(qint64, maxBytes);
    QFETCH(int, maxAgeDays);
    QFETCH(QStringList, left);
    QTemporaryDir temporary;
    const QDir folder(temporary.path());
    makeFile(folder, QStringLiteral("20250101-000000_145500000_FMN.flac"), 1000, 10);
    makeFile(folder, QStringLiteral("20250102-000000_145500000_FMN.wav"), 1000, 3);
    makeFile(folder, QStringLiteral("20250103-000000_145500000_FMN.flac"), 1000, 2);
    // Files that are not the program's own recordings are never touched, however old.
    makeFile(folder, QStringLiteral("notes.txt"), 5000, 30);
    makeFile(folder, QStringLiteral("holiday.flac"), 5000, 30);
    // The path given last is the newest recording, which stays in every row.
    RecordingFolder::prune(folder.path(), {maxBytes, maxAgeDays}, folder.filePath(QStringLiteral("20250103-000000_145500000_FMN.flac")));
    QStringList remaining = folder.entryList(QDir::Files);
    // Both lists are sorted because the rows are not written in the order in which the folder
    // lists its files.
    remaining.sort();
    left.sort();
    QCOMPARE(remaining, left);
}

void tst_RecordingFolder::unwritableFolderIsRefused()
{
    RecordingFile file;
    // Linux lets nobody create a folder under /proc, not even root, so opening fails whichever
    // user runs the test.
    QVERIFY(!file.open(QStringLiteral("/proc/no-recordings-here/x.flac"), RecordingFormat::Flac, {}));
    QVERIFY(!file.error().isEmpty());
    QVERIFY(!file.isOpen());
}

QTEST_GUILESS_MAIN(tst_RecordingFolder)
#include "tst_RecordingFolder.moc"

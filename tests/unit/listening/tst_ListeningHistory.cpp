// SPDX-License-Identifier: GPL-3.0-or-later
// The listening log's rows: the table, the totals, the cap, the file they persist in across
// restarts, unreadable rows and a damaged file, a full disk, and the --listening-log file.

#include "formats/CsvText.h"
#include "listening/ListeningHistory.h"
#include "listening/ListeningLogFile.h"
#include "listening/RestRecorder.h"
#include "platform/application/Errors.h"
#include "tests/fixtures/SmallDisk.h"
#include "tests/unit/listening/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

ListeningRow rest(int second, qint64 hertz, qint64 restMs, const QString& bookmark = {},
                  std::optional<TReceiverMode> mode = rmFMN)
{
    return {ManualClock::origin().addSecs(second), hertz, mode, restMs, bookmark, {}};
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// How the rows write the test clock's UTC offset: ISO 8601's "Z" where local time is UTC.
QString offsetText()
{
    const int seconds = ManualClock::origin().offsetFromUtc();
    if (seconds == 0)
        return QStringLiteral("Z");
    return QStringLiteral("%1%2:%3")
        .arg(QChar(seconds < 0 ? u'-' : u'+'))
        .arg(qAbs(seconds) / 3600, 2, 10, QLatin1Char('0'))
        .arg(qAbs(seconds) % 3600 / 60, 2, 10, QLatin1Char('0'));
}

QList<ListeningRow> rowsOf(const ListeningHistory& history)
{
    QList<ListeningRow> rows;
    for (int i = 0; i < history.rowCount(); ++i)
        rows.append(history.row(i));
    return rows;
}

} // namespace

class TestListeningHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void inTheSettingsFolder();
    void table();
    void totals();
    void keptAcrossRestarts();
    void capAfterAFlood();
    void fileCompactedWhenItHasGrown();
    void clearedOnRequest();
    void unreadableRowsSkipped_data();
    void unreadableRowsSkipped();
    void damagedFileKeptAside_data();
    void damagedFileKeptAside();
    void oversizeFileKeptAside();
    void fullDiskLeavesRowsWhole();
    void fullDiskKeepsTheFileWritingItAnew();
    void fullDiskLeavesTheDamagedFileInPlace();
    void listeningLogOption();
    void listeningLogOptionKeepsAnOldFilesColumns();
    void logWithoutRecordingsLoads();
    void recordingsKeptAcrossRestarts();
    void listeningLogThatCannotBeOpened();
    void listeningLogOnAFullDisk();

private:
    QTemporaryDir m_folder;
    QString m_path;
};

void TestListeningHistory::init()
{
    QVERIFY(m_folder.isValid());
    for (const QString& name : QDir(m_folder.path()).entryList(QDir::Files))
        QFile::remove(m_folder.filePath(name));
    m_path = m_folder.filePath(QStringLiteral("listening-log.csv"));
}

void TestListeningHistory::inTheSettingsFolder()
{
    QCOMPARE(ListeningHistory::defaultPath(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/vexar/listening-log.csv");
}

void TestListeningHistory::table()
{
    ListeningHistory history(m_path);
    QCOMPARE(history.capacity(), 10'000);
    history.append(rest(0, 162'550'000, 3'040, QStringLiteral("NOAA 7")));
    history.append(rest(10, 1'296'800'000, 125'900, {}, std::nullopt));
    QStringList headers;
    for (int column = 0; column < history.columnCount(); ++column)
        headers << history.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Start", "MHz", "Mode", "Rest (s)", "Bookmark", "Recording"}));
    const auto cells = [&](int row) {
        QStringList texts;
        for (int column = 0; column < history.columnCount(); ++column)
            texts << history.data(history.index(row, column)).toString();
        return texts;
    };
    QCOMPARE(cells(0), (QStringList{"2025-03-01 14:03:05", "162.5500", "FMN", "3.0", "NOAA 7", ""}));
    QCOMPARE(cells(1), (QStringList{"2025-03-01 14:03:15", "1296.8000", "", "125.9", "", ""}));
    QCOMPARE(history.csvText(),
             "Start,Hertz,Mode,Seconds,Bookmark,Recordings\r\n"
             "2025-03-01T14:03:05"
                 + offsetText()
                 + ",162550000,FMN,3.0,NOAA 7,\r\n"
                   "2025-03-01T14:03:15"
                 + offsetText() + ",1296800000,,125.9,,\r\n");
}

void TestListeningHistory::totals()
{
    ListeningHistory history(m_path, 4);
    QSignalSpy changed(&history, &ListeningHistory::totalsChanged);
    history.append(rest(0, 162'550'000, 3'000, QStringLiteral("NOAA")));
    history.append(rest(10, 145'500'000, 20'000));
    history.append(rest(40, 162'550'000, 4'000, QStringLiteral("NOAA 7")));
    history.append(rest(50, 119'300'000, 7'000, QStringLiteral("Tower")));
    QCOMPARE(changed.size(), 4);
    using Total = ListeningHistory::Total;
    // Most time first; frequencies of equal time from the lowest.
    QCOMPARE(history.totals(),
             (QList<Total>{
                 {145'500'000, 1, 20'000, {}}, {119'300'000, 1, 7'000, "Tower"}, {162'550'000, 2, 7'000, "NOAA 7"}}));
    // The oldest row goes beyond the cap, and with it its share of the totals.
    history.append(rest(60, 118'100'000, 2'000));
    QCOMPARE(history.totals(),
             (QList<Total>{{145'500'000, 1, 20'000, {}},
                           {119'300'000, 1, 7'000, "Tower"},
                           {162'550'000, 1, 4'000, "NOAA 7"},
                           {118'100'000, 1, 2'000, {}}}));
    history.append(rest(70, 118'100'000, 2'000));
    history.append(rest(80, 118'100'000, 2'000));
    QCOMPARE(history.totals(), (QList<Total>{{119'300'000, 1, 7'000, "Tower"}, {118'100'000, 3, 6'000, {}}}));
}

void TestListeningHistory::keptAcrossRestarts()
{
    const QList<ListeningRow> rows{rest(0, 162'550'000, 3'000, QStringLiteral("NOAA 7, \"Seattle\"")),
                                   rest(5, 145'500'000, 2'100, {}, std::nullopt)};
    {
        ListeningHistory history(m_path);
        for (const ListeningRow& row : rows)
            history.append(row);
        QCOMPARE(contents(m_path), history.csvText().toUtf8());
    }
    ListeningHistory again(m_path);
    QVERIFY(again.loadReport().isEmpty());
    QCOMPARE(rowsOf(again), rows);
    QCOMPARE(again.totals().size(), 2);
    again.append(rest(9, 145'600'000, 2'000));
    QCOMPARE(contents(m_path), again.csvText().toUtf8());
}

// As full as the traffic monitor's table after a flood: exactly the cap, the newest kept.
void TestListeningHistory::capAfterAFlood()
{
    ListeningHistory history(m_path);
    QSignalSpy removed(&history, &QAbstractItemModel::rowsRemoved);
    constexpr int Flood = 10'500;
    for (int i = 0; i < Flood; ++i)
        history.append(rest(i * 3, 145'000'000 + (i % 100) * 5'000, 2'000));
    QCOMPARE(history.rowCount(), 10'000);
    QCOMPARE(removed.size(), Flood - 10'000);
    QCOMPARE(history.row(0).start, ManualClock::origin().addSecs((Flood - 10'000) * 3));
    QCOMPARE(history.row(9'999).start, ManualClock::origin().addSecs((Flood - 1) * 3));
    int rests = 0;
    for (const ListeningHistory::Total& total : history.totals())
        rests += total.rests;
    QCOMPARE(rests, 10'000);

    ListeningHistory again(m_path);
    QCOMPARE(again.rowCount(), 10'000);
    QCOMPARE(again.row(0), history.row(0));
}

// Appending keeps the file growing until it holds twice the cap; then it is written anew with
// the rows held, and a restart reads those.
void TestListeningHistory::fileCompactedWhenItHasGrown()
{
    const auto lines = [&] { return contents(m_path).count('\n'); };
    ListeningHistory history(m_path, 5);
    for (int i = 0; i < 10; ++i)
        history.append(rest(i * 3, 145'000'000 + i * 100, 2'000));
    QCOMPARE(lines(), 1 + 10);
    history.append(rest(30, 146'000'000, 2'000));
    QCOMPARE(lines(), 1 + 5);
    QCOMPARE(contents(m_path), history.csvText().toUtf8());

    history.append(rest(33, 146'100'000, 2'000));
    QCOMPARE(lines(), 1 + 6);
    ListeningHistory again(m_path, 5);
    QCOMPARE(rowsOf(again), rowsOf(history));
    QCOMPARE(lines(), 1 + 5); // a longer file is cut to the cap when it is read
}

void TestListeningHistory::clearedOnRequest()
{
    ListeningHistory history(m_path);
    history.append(rest(0, 162'550'000, 3'000));
    QSignalSpy reset(&history, &QAbstractItemModel::modelReset);
    QSignalSpy totals(&history, &ListeningHistory::totalsChanged);
    history.clear();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(totals.size(), 1);
    QCOMPARE(history.rowCount(), 0);
    QVERIFY(history.totals().isEmpty());
    QCOMPARE(contents(m_path), "Start,Hertz,Mode,Seconds,Bookmark,Recordings\r\n");
    QCOMPARE(ListeningHistory(m_path).rowCount(), 0);
}

// Rows the program cannot read (a blank channel's zero, written by an older version, a row cut
// short) are skipped and counted: the file stays as it is, and the next row goes after them on a
// line of its own.
void TestListeningHistory::unreadableRowsSkipped_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("readable");
    QTest::addColumn<QString>("reported");

    const QByteArray header = "Start,Hertz,Mode,Seconds,Bookmark\r\n";
    const QByteArray good = "2025-03-01T14:03:05Z,162550000,FMN,3.0,NOAA 7\r\n";
    QTest::newRow("blank channel") << header + good + "2025-03-01T14:04:05Z,0,FMN,2.5,\r\n" + good << 2
                                   << "line 3: Outside the bands 25-1000, 1025-2000 MHz";
    QTest::newRow("bad time") << header + good + "yesterday,162550000,FMN,3.0,\r\n"
                              << 1 << "line 3: bad time in Start: 'yesterday'";
    QTest::newRow("bad frequency") << header + "2025-03-01T14:03:05Z,16255x,FMN,3.0,\r\n" + good << 1
                                   << "line 2: bad number in Hertz: '16255x'";
    QTest::newRow("unknown mode") << header + good + "2025-03-01T14:03:05Z,162550000,DV,3.0,\r\n"
                                  << 1 << "line 3: unknown mode 'DV'";
    QTest::newRow("bad seconds") << header + good + "2025-03-01T14:03:05Z,162550000,FMN,3.25,\r\n"
                                 << 1 << "line 3: bad number in Seconds: '3.25'";
    QTest::newRow("cut short") << header + good + "2025-03-01T14:03:05Z,1625" << 1
                               << "line 3: expected 6 fields (5 in a log without recordings), found 2";
}

void TestListeningHistory::unreadableRowsSkipped()
{
    QFETCH(QByteArray, file);
    QFETCH(int, readable);
    QFETCH(QString, reported);

    write(m_path, file);
    ListeningHistory history(m_path);
    QCOMPARE(history.rowCount(), readable);
    QCOMPARE(history.row(0).hertz, 162'550'000);
    QVERIFY(QDir(m_folder.path()).entryList({QStringLiteral("listening-log.csv.damaged-*")}).isEmpty());
    QCOMPARE(contents(m_path), file);
    const QString counted = QStringLiteral("has rows that cannot be read (1 of %1)").arg(readable + 1);
    QVERIFY2(history.loadSummary().contains(m_path) && history.loadSummary().contains(counted),
             qPrintable(history.loadSummary()));
    QVERIFY2(history.loadReport().contains(reported), qPrintable(history.loadReport()));

    const ListeningRow next = rest(60, 145'500'000, 4'000);
    history.append(next);
    const QByteArray lineEnd = file.endsWith('\n') ? "" : "\r\n";
    QCOMPARE(contents(m_path), file + lineEnd + CsvText::line(ListeningCsv::fields(next), u',').toUtf8());
    ListeningHistory again(m_path);
    QCOMPARE(again.rowCount(), readable + 1);
    QCOMPARE(again.row(readable), next);
    QVERIFY2(again.loadReport().contains(reported), qPrintable(again.loadReport()));
}

// What makes a file no listening log at all: it is kept aside and rebuilt from the rows that
// could be read.
void TestListeningHistory::damagedFileKeptAside_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("readable");
    QTest::addColumn<QString>("reported");

    const QByteArray header = "Start,Hertz,Mode,Seconds,Bookmark\r\n";
    const QByteArray good = "2025-03-01T14:03:05Z,162550000,FMN,3.0,NOAA 7\r\n";
    QTest::newRow("no header") << good << 1 << "line 1: the first row is not the header";
    QTest::newRow("not UTF-8") << header + good + "2025-03-01T14:03:05Z,162550000,FMN,3.0,\xff\xfe\r\n" << 2
                               << "the file holds bytes that are not UTF-8 text";
    QTest::newRow("quote open at the end") << header + good + "2025-03-01T14:03:05Z,162550000,FMN,3.0,\"NOAA" << 1
                                           << "line 3: a quoted field is not closed before the end of the file";
}

void TestListeningHistory::damagedFileKeptAside()
{
    QFETCH(QByteArray, file);
    QFETCH(int, readable);
    QFETCH(QString, reported);

    write(m_path, file);
    ListeningHistory history(m_path);
    QCOMPARE(history.rowCount(), readable);
    const QStringList aside = QDir(m_folder.path()).entryList({QStringLiteral("listening-log.csv.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(contents(m_folder.filePath(aside.first())), file);
    QVERIFY2(history.loadReport().contains(reported), qPrintable(history.loadReport()));
    QVERIFY2(history.loadSummary().contains(m_folder.filePath(aside.first())), qPrintable(history.loadSummary()));
    QCOMPARE(contents(m_path), history.csvText().toUtf8());
    QVERIFY(ListeningHistory(m_path).loadReport().isEmpty());
}

// A file larger than the log ever writes is set aside unread, as the bookmarks' is, and the log
// goes on in a fresh file: the old file is still there, and new rows are saved.
void TestListeningHistory::oversizeFileKeptAside()
{
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(64 * 1024 * 1024 + 1));
    }
    ListeningHistory history(m_path);
    QCOMPARE(history.rowCount(), 0);
    const QStringList aside = QDir(m_folder.path()).entryList({QStringLiteral("listening-log.csv.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(QFileInfo(m_folder.filePath(aside.first())).size(), 64 * 1024 * 1024 + 1);
    QVERIFY2(history.loadReport().contains("the file is larger than 64 MiB"), qPrintable(history.loadReport()));
    history.append(rest(0, 162'550'000, 3'000));
    QCOMPARE(ListeningHistory(m_path).rowCount(), 1);
}

// On a full disk a row goes whole or not at all: the file is cut back to its rows, the failure
// said once with the system's reason, and the rows held are saved by the first save that can.
void TestListeningHistory::fullDiskLeavesRowsWhole()
{
    SmallDisk disk;
    if (!disk.isValid())
        QSKIP(qPrintable(disk.error()));
    const QString path = disk.filePath(QStringLiteral("listening-log.csv"));
    // The file ends 20 bytes before the end of a page: a row fits only in part.
    const QByteArray header = CsvText::line(ListeningCsv::header(), u',').toUtf8();
    const QByteArray start = header + CsvText::line(ListeningCsv::fields(rest(0, 162'550'000, 3'000)), u',').toUtf8();
    const QByteArray file = start.left(start.size() - 2) + QByteArray(SmallDisk::pageSize() - 20 - start.size(), 'x')
                          + "\r\n";
    write(path, file);
    QCOMPARE(contents(path).size(), SmallDisk::pageSize() - 20);
    ListeningHistory history(path);
    QCOMPARE(history.rowCount(), 1);
    disk.fill();

    QSignalSpy failed(&history, &ListeningHistory::saveFailed);
    QSignalSpy again(&history, &ListeningHistory::savedAgain);
    history.append(rest(10, 145'500'000, 4'000));
    history.append(rest(20, 145'600'000, 5'000));
    QCOMPARE(contents(path), file);
    QCOMPARE(failed.size(), 1);
    const QString text = failed.first().first().toString();
    QVERIFY2(text.contains(path) && text.contains("No space left on device"), qPrintable(text));
    QCOMPARE(history.rowCount(), 3);

    disk.empty();
    history.append(rest(30, 145'700'000, 6'000));
    QCOMPARE(again.size(), 1);
    QCOMPARE(rowsOf(ListeningHistory(path)), rowsOf(history));
}

// A file written anew (compacted, or cleared) on a full disk stays as it was, not empty.
void TestListeningHistory::fullDiskKeepsTheFileWritingItAnew()
{
    SmallDisk disk;
    if (!disk.isValid())
        QSKIP(qPrintable(disk.error()));
    const QString path = disk.filePath(QStringLiteral("listening-log.csv"));
    ListeningHistory history(path, 2);
    for (int i = 0; i < 4; ++i)
        history.append(rest(i * 3, 145'000'000 + i * 100, 2'000));
    const QByteArray file = contents(path);
    disk.fill();
    QSignalSpy failed(&history, &ListeningHistory::saveFailed);
    history.append(rest(20, 146'000'000, 2'000));
    QCOMPARE(contents(path), file);
    history.clear();
    QCOMPARE(contents(path), file);
    QCOMPARE(failed.size(), 1);
    // Room again: the clear is what the next save writes.
    disk.empty();
    history.append(rest(30, 146'100'000, 2'000));
    QCOMPARE(ListeningHistory(path, 2).rowCount(), 1);
}

// A damaged file that cannot be rebuilt for want of room is left where it was, and said so.
void TestListeningHistory::fullDiskLeavesTheDamagedFileInPlace()
{
    SmallDisk disk;
    if (!disk.isValid())
        QSKIP(qPrintable(disk.error()));
    const QString path = disk.filePath(QStringLiteral("listening-log.csv"));
    const QByteArray file = "2025-03-01T14:03:05Z,162550000,FMN,3.0,NOAA 7\r\n";
    write(path, file);
    disk.fill();
    ListeningHistory history(path);
    QCOMPARE(contents(path), file);
    QCOMPARE(QDir(disk.path()).entryList({QStringLiteral("listening-log.csv.damaged-*")}), QStringList());
    QVERIFY2(history.loadSummary().contains("could not be rebuilt (No space left on device)")
                 && history.loadSummary().contains("left as it was"),
             qPrintable(history.loadSummary()));
    history.append(rest(10, 145'500'000, 4'000));
    QCOMPARE(contents(path), file);
}

// The file of --listening-log gets the header once and then the recorder's rows, appended; a
// second run adds to it.
void TestListeningHistory::listeningLogOption()
{
    const QString path = m_folder.filePath(QStringLiteral("option.csv"));
    ManualClock clock;
    for (int run = 0; run < 2; ++run) {
        RestRecorder recorder(clock);
        recorder.setBookmarkNames([](qint64) { return QStringLiteral("Weather"); });
        ListeningLogFile log(&recorder, path);
        QCOMPARE(log.path(), path);
        clock.setElapsedMs(0);
        recorder.takeMode(rmFMN);
        recorder.takeFrequency(162'550'000);
        clock.setElapsedMs(3'000);
        recorder.takeFrequency(162'400'000);
    }
    const QByteArray row = "2025-03-01T14:03:05" + offsetText().toUtf8() + ",162550000,FMN,3.0,Weather,\r\n";
    QCOMPARE(contents(path), "Start,Hertz,Mode,Seconds,Bookmark,Recordings\r\n" + row + row);
}

// A --listening-log file begun before there were recordings goes on in its own columns.
void TestListeningHistory::listeningLogOptionKeepsAnOldFilesColumns()
{
    const QString path = m_folder.filePath(QStringLiteral("option.csv"));
    const QByteArray old = "Start,Hertz,Mode,Seconds,Bookmark\r\n2025-03-01T14:03:05Z,162550000,FMN,3.0,\r\n";
    write(path, old);
    ManualClock clock;
    RestRecorder recorder(clock);
    ListeningLogFile log(&recorder, path);
    recorder.takeMode(rmFMN);
    recorder.takeFrequency(162'400'000);
    recorder.takeRecording(QStringLiteral("/music/a.flac"));
    clock.setElapsedMs(3'000);
    recorder.finish();
    QCOMPARE(contents(path), old + "2025-03-01T14:03:05" + offsetText().toUtf8() + ",162400000,FMN,3.0,\r\n");
}

// A log written before there were recordings loads whole, and is written anew with the column at
// the next save, its rows kept.
void TestListeningHistory::logWithoutRecordingsLoads()
{
    const QByteArray old = "Start,Hertz,Mode,Seconds,Bookmark\r\n"
                           "2025-03-01T14:03:05Z,162550000,FMN,3.0,NOAA 7\r\n"
                           "2025-03-01T14:04:05Z,145500000,,12.5,\r\n";
    write(m_path, old);
    {
        ListeningHistory history(m_path);
        QCOMPARE(history.rowCount(), 2);
        QCOMPARE(history.loadReport(), QString());
        QCOMPARE(history.row(0).bookmark, QStringLiteral("NOAA 7"));
        QCOMPARE(history.row(1).restMs, 12'500);
        QVERIFY(history.row(1).recordings.isEmpty());
        QCOMPARE(contents(m_path), old);
        ListeningRow next = rest(60, 145'500'000, 4'000);
        next.recordings = QStringList{QStringLiteral("/music/20250301-140405_145500000_FMN.flac")};
        history.append(next);
    }
    QVERIFY(contents(m_path).startsWith("Start,Hertz,Mode,Seconds,Bookmark,Recordings\r\n"));
    ListeningHistory again(m_path);
    QCOMPARE(again.loadReport(), QString());
    QCOMPARE(again.rowCount(), 3);
    QCOMPARE(again.row(0).bookmark, QStringLiteral("NOAA 7"));
    QCOMPARE(again.row(2).recordings, QStringList{QStringLiteral("/music/20250301-140405_145500000_FMN.flac")});
}

// A rest's recordings, several of them and with awkward folder names, come back as they went;
// the window shows them by file name.
void TestListeningHistory::recordingsKeptAcrossRestarts()
{
    ListeningRow row = rest(0, 162'550'000, 63'000, QStringLiteral("NOAA 7"));
    row.recordings = QStringList{QStringLiteral("/music/Radio, scans/20250301-140305_162550000_FMN.flac"),
                                 QStringLiteral("/music/\"quoted\"/20250301-140335_162550000_FMN.wav")};
    {
        ListeningHistory history(m_path);
        history.append(row);
        QCOMPARE(history.data(history.index(0, ListeningHistory::RecordingsColumn)).toString(),
                 QStringLiteral("20250301-140305_162550000_FMN.flac, 20250301-140335_162550000_FMN.wav"));
    }
    ListeningHistory again(m_path);
    QCOMPARE(again.loadReport(), QString());
    QCOMPARE(again.rowCount(), 1);
    QCOMPARE(again.row(0), row);
}

void TestListeningHistory::listeningLogThatCannotBeOpened()
{
    RestRecorder recorder;
    try {
        ListeningLogFile log(&recorder, QStringLiteral("/nonexistent-folder/listening.csv"));
        QFAIL("opened a file in a folder that does not exist");
    } catch (const Error& error) {
        QVERIFY2(error.message().startsWith("The listening log /nonexistent-folder/listening.csv cannot be opened"),
                 qPrintable(error.message()));
    }
}

// The file of --listening-log on a full disk: no half row, and the next row once there is room.
void TestListeningHistory::listeningLogOnAFullDisk()
{
    SmallDisk disk;
    if (!disk.isValid())
        QSKIP(qPrintable(disk.error()));
    const QString path = disk.filePath(QStringLiteral("option.csv"));
    const QByteArray file = CsvText::line(ListeningCsv::header(), u',').toUtf8()
                          + QByteArray(SmallDisk::pageSize() - 20 - 35, 'x') + "\r\n";
    write(path, file);
    ManualClock clock;
    RestRecorder recorder(clock);
    ListeningLogFile log(&recorder, path);
    disk.fill();
    const auto rest = [&](qint64 hertz) {
        recorder.takeFrequency(hertz);
        clock.setElapsedMs(clock.elapsedMs() + 3'000);
        recorder.finish();
    };
    rest(162'550'000);
    QCOMPARE(contents(path), file);
    disk.empty();
    rest(162'400'000);
    QVERIFY(contents(path).startsWith(file));
    QVERIFY2(contents(path).sliced(file.size()).startsWith("2025-03-01T14:03:"), contents(path).sliced(file.size()));
    QCOMPARE(contents(path).count('\n'), 3);
}

QTEST_GUILESS_MAIN(TestListeningHistory)
#include "tst_ListeningHistory.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Scan lists: their channels from bookmarks, tags, the dock's filter, the memory channels and
// ranges; what a name on the command line means; the lists' file and the lockouts' file.

#include "platform/application/Errors.h"
#include "scan/ScanListFile.h"
#include "scan/ScanLockouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fixture behind the expected numbers in channels(), refused() and namesOnTheCommandLine().
// Tag Airport is on 118.7 and 121.9 MHz, tag Local on 121.9 and 145.6, and "club" stands only in
// the fifth field of Repeater. 118.7 MHz is both a bookmark and a memory channel, so a list that
// uses both has a duplicate to drop. Changing an entry here changes the results of several rows.
ScanMaterial material()
{
    ScanMaterial material;
    material.bookmarks = {
        {QStringLiteral("Tower"), 118'700'000, rmAM, {QStringLiteral("Airport")}, {}, false},
        {QStringLiteral("Ground"), 121'900'000, rmAM, {QStringLiteral("Airport"), QStringLiteral("Local")}, {}, false},
        {QStringLiteral("Repeater"), 145'600'000, rmFMN, {QStringLiteral("Local")}, QStringLiteral("club"), false},
    };
    // 145.5 MHz comes before 118.7 so that the "memory channels" row can tell stored order from
    // ascending order.
    material.memoryChannels = {{145'500'000, rmFMN, QStringLiteral("Calling")}, {118'700'000, rmAM, {}}};
    return material;
}

// Keeps order and duplicates, so that comparing the result also checks the sweep's order and that
// no channel comes twice.
QList<qint64> hertzOf(const QList<ScanChannel>& channels)
{
    QList<qint64> list;
    for (const ScanChannel& channel : channels)
        list.append(channel.hertz);
    return list;
}

} // namespace

class TestScanLists : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the slot of the same name plus _data, runs that one first and then
    // calls the test once for each row. Renaming one without the other leaves the test without its
    // rows.
    void channels_data();
    void channels();
    void refused_data();
    void refused();
    void namesOnTheCommandLine_data();
    void namesOnTheCommandLine();
    void fileRoundTrip();
    void fileWithBadLines();
    void lockoutsKeptForGood();
    void unreadableLockoutsNotOverwritten();
};

void TestScanLists::channels_data()
{
    // QFETCH looks columns up by name at run time, so names and types here have to match those in
    // channels(); the compiler does not check it.
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QList<qint64>>("hertz");

    QTest::newRow("every bookmark") << QStringList{"bookmarks"}
                                    << QList<qint64>{118'700'000, 121'900'000, 145'600'000};
    // The bookmarks spell the tag "Airport"; the lower-case source has to find both of them.
    QTest::newRow("a tag in any case") << QStringList{"tag airport"} << QList<qint64>{118'700'000, 121'900'000};
    QTest::newRow("the dock's filter") << QStringList{"filter club"} << QList<qint64>{145'600'000};
    QTest::newRow("memory channels") << QStringList{"memory"} << QList<qint64>{145'500'000, 118'700'000};
    // Each channel once a sweep, from the source that named it first.
    QTest::newRow("a mix, each channel once")
        << QStringList{"tag Local", "memory", "range 145.5-145.6:50k:FMN"}
        << QList<qint64>{121'900'000, 145'600'000, 145'500'000, 118'700'000, 145'550'000};
}

// Takes each source through its text form first, then expands the whole list against material().
void TestScanLists::channels()
{
    QFETCH(QStringList, sources);
    QFETCH(QList<qint64>, hertz);

    ScanList list{QStringLiteral("Mix"), {}};
    for (const QString& line : sources) {
        QString problem;
        const std::optional<ScanSource> source = ScanSource::fromLine(line, &problem);
        // A failed QVERIFY2 returns from the test, so the dereferences below are reached only with
        // a value, and the parser's own message explains the failure.
        QVERIFY2(source, qPrintable(problem));
        // Both sides are lowered, so this fixes the wording that line() gives back but not its
        // letter case.
        QCOMPARE(source->line().toLower(), line.toLower());
        list.sources.append(*source);
    }
    QString problem;
    const auto channels = scanChannels(list, material(), &problem);
    QVERIFY2(channels, qPrintable(problem));
    // In the mixed row, tag Local gives 121.9 and 145.6, and memory adds 145.5 and 118.7. The
    // range yields 145.5, 145.55 and 145.6, of which only 145.55 is new, so it comes last.
    QCOMPARE(hertzOf(*channels), hertz);
    // Bookmarks bring their names and modes.
    for (const ScanChannel& channel : *channels) {
        // Takes effect only in the rows that hold 121.9 MHz; the filter and memory rows pass
        // through the loop without a check.
        if (channel.hertz == 121'900'000) {
            QCOMPARE(channel.name, QStringLiteral("Ground"));
            QCOMPARE(channel.mode, rmAM);
        }
    }
}

// Both sources parse; it is scanChannels() that refuses them. A tag on no bookmark gets a message
// of its own, while a filter without a match ends in the general one, which names the list.
void TestScanLists::refused_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("problem");

    QTest::newRow("unknown tag") << "tag Marine" << "No bookmark has the tag 'Marine'";
    QTest::newRow("filter that shows nothing") << "filter nothing-like-it"
                                               << "The scan list 'Mine' has no channel to scan";
}

void TestScanLists::refused()
{
    QFETCH(QString, source);
    QFETCH(QString, problem);

    QString said;
    const std::optional<ScanSource> parsed = ScanSource::fromLine(source, &said);
    QVERIFY2(parsed, qPrintable(said));
    QCOMPARE(scanChannels({QStringLiteral("Mine"), {*parsed}}, material(), &said), std::nullopt);
    QCOMPARE(said, problem);
    // The text of the first refusal is still in said, so the comparison below also shows that a
    // new refusal replaces it.
    QCOMPARE(scanChannels({QStringLiteral("Empty"), {}}, material(), &said), std::nullopt);
    QCOMPARE(said, QStringLiteral("The scan list 'Empty' has no channel to scan"));
}

// An empty problem marks a name that has to be accepted. In the refused rows listName and channels
// are only placeholders, since the test returns before it compares them.
void TestScanLists::namesOnTheCommandLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<qsizetype>("channels");
    QTest::addColumn<QString>("problem");

    // Found despite the lower-case "a", and the result carries the saved spelling. Its two
    // channels come through tag Airport.
    QTest::newRow("saved list") << "airband" << "Airband" << qsizetype(2) << QString();
    QTest::newRow("bookmark tag") << "Local" << "Local" << qsizetype(2) << QString();
    // 500 kHz in steps of 12.5 kHz is 40 steps, and with both ends counted 41 channels.
    QTest::newRow("range") << "145.0-145.5:12.5k:FMN" << "145.0-145.5:12.5k:FMN" << qsizetype(41) << QString();
    // A name in the form of a range gets the range's own error, not the "no scan list" message.
    QTest::newRow("bad range") << "145-146:10Hz" << QString() << qsizetype(0)
                               << "The step 10Hz is too small: at least 100 Hz, the receiver's own step";
    QTest::newRow("unknown name") << "Marine" << QString() << qsizetype(0)
                                  << "No scan list and no bookmark tag is named 'Marine'";
}

void TestScanLists::namesOnTheCommandLine()
{
    QFETCH(QString, name);
    QFETCH(QString, listName);
    QFETCH(qsizetype, channels);
    QFETCH(QString, problem);

    const QList<ScanList> saved{{QStringLiteral("Airband"), {{ScanSource::Kind::Tag, QStringLiteral("Airport")}}}};
    QString said;
    const std::optional<ScanList> list = findScanList(name, saved, material(), &said);
    // Compared before the branch, so an accepted name also has to leave the message empty.
    QCOMPARE(said, problem);
    if (!problem.isEmpty()) {
        QCOMPARE(list, std::nullopt);
        return;
    }
    QVERIFY(list);
    QCOMPARE(list->name, listName);
    QCOMPARE(scanChannels(*list, material(), &said)->size(), channels);
}

void TestScanLists::fileRoundTrip()
{
    QTemporaryDir folder;
    // The fresh temporary folder has no config/vexar in it, so save() has to create the folders as
    // well as the file.
    const QString path = folder.filePath(QStringLiteral("config/vexar/scan-lists.txt"));
    // A file that does not exist is a normal start: no lists, and nothing to report.
    QCOMPARE(ScanListFile::load(path).lists, QList<ScanList>{});
    QCOMPARE(ScanListFile::load(path).report, QString());
    // Between them the lists use range, tag, bookmarks, memory and filter sources; bookmarks and
    // memory carry no text. No bookmark in material() has the tag Tower, which does not matter
    // here: load() is given only the path and keeps the source as written.
    const QList<ScanList> lists{
        {QStringLiteral("Airband"),
         {{ScanSource::Kind::Range, QStringLiteral("118-137:8.33k:AM")}, {ScanSource::Kind::Tag, QStringLiteral("Tower")}}},
        {QStringLiteral("Everything of mine"),
         {{ScanSource::Kind::Bookmarks, {}}, {ScanSource::Kind::Memory, {}}, {ScanSource::Kind::Filter, QStringLiteral("club net")}}},
    };
    ScanListFile::save(lists, path);
    const ScanListFile::Loaded loaded = ScanListFile::load(path);
    QCOMPARE(loaded.report, QString());
    QCOMPARE(loaded.lists, lists);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes are checked apart from the round trip, which would still pass if save() and load()
    // changed the format together. A blank line stands between lists, with none after the last.
    QCOMPARE(file.readAll(), QByteArray("[Airband]\nrange 118-137:8.33k:AM\ntag Tower\n\n[Everything of mine]\n"
                                        "bookmarks\nmemory\nfilter club net\n"));
}

void TestScanLists::fileWithBadLines()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scan-lists.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("tag Orphan\n# a comment\n[Local]\ntag Local\nrange 145-146:10Hz\nsing loudly\n");
    // Closing writes out what QFile still buffers; without it load() could find an empty file.
    file.close();
    const ScanListFile::Loaded loaded = ScanListFile::load(path);
    // A bad line costs only itself: the list and its good source stay. The outer parentheses keep
    // the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(loaded.lists, (QList<ScanList>{{QStringLiteral("Local"), {{ScanSource::Kind::Tag, QStringLiteral("Local")}}}}));
    QCOMPARE(loaded.report,
             path + QStringLiteral(":\nline 1: a source before the first [NAME]\n"
                                   "line 5: The step 10Hz is too small: at least 100 Hz, the receiver's own step\n"
                                   "line 6: 'sing loudly' is no source: bookmarks, tag NAME, filter TEXT, memory or "
                                   "range START-STOP:STEP[:MODE]"));
}

void TestScanLists::lockoutsKeptForGood()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scan-lockouts.txt"));
    {
        // The block ends this object's life before a second one opens the same path, so what the
        // second knows can only come from the file.
        ScanLockouts lockouts(path);
        QVERIFY(!lockouts.contains(145'500'000));
        lockouts.add(145'500'000);
        // Uses all four decimals of the file's megahertz: 118'008'300 Hz is written as 118.0083.
        lockouts.add(118'008'300);
        lockouts.add(145'600'000);
        lockouts.remove(145'600'000);
    }
    ScanLockouts again(path);
    QCOMPARE(again.loadReport(), QString());
    // Ascending, although 145.5 MHz was added first; the removed 145.6 has left no trace.
    QCOMPARE(again.all(), (QList<qint64>{118'008'300, 145'500'000}));
    QVERIFY(again.contains(145'500'000));
    QVERIFY(!again.contains(145'600'000));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("118.0083\n145.5000\n"));
}

void TestScanLists::unreadableLockoutsNotOverwritten()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scan-lockouts.txt"));
    // A folder where the file should be cannot be read as a file, even by root, whom file
    // permissions would not stop.
    QVERIFY(QDir().mkpath(path));
    ScanLockouts lockouts(path);
    QVERIFY(!lockouts.loadReport().isEmpty());
    // With nothing readable loaded, add() has to throw rather than write a file holding only the
    // new lockout.
    QVERIFY_THROWS_EXCEPTION(Error, lockouts.add(145'500'000));
    QVERIFY(QFileInfo(path).isDir());
}

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include after it is
// needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestScanLists)
#include "tst_ScanLists.moc"

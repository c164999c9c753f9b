// SPDX-License-Identifier: GPL-3.0-or-later
// The bookmarks and their file: changes saved at once and atomically, a damaged file kept aside
// and reported, the filter, and the look-up of the bookmark at a frequency.

#include "bookmarks/BookmarkFilter.h"
#include "bookmarks/BookmarkList.h"
#include "platform/application/Errors.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The three samples differ where the tests need it: one tag, two tags and none; with and without a
// note; below and above 1 GHz.
const Bookmark Weather{QStringLiteral("NOAA 7"), 162'550'000, rmFMN, {QStringLiteral("Weather")}, {}};
// The two tags and the note's comma and double quotes force the file to quote both fields and to
// double the quotes inside.
const Bookmark Tower{QStringLiteral("Tower"),
                     119'300'000,
                     rmAM,
                     {QStringLiteral("Air"), QStringLiteral("Local")},
                     QStringLiteral("runway 27, \"north\"")};
const Bookmark Beacon{QStringLiteral("23 cm beacon"), 1'296'800'000, rmSSB, {}, {}};

// A file that cannot be opened gives the same empty bytes as an empty one, so a test that cares
// about the difference asks QFile::exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed check returns from this helper only, and the calling
// test carries on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

const QByteArray Header = "Name,Frequency,Mode,Tags,Note\r\n";

} // namespace

// Most tests build a list over m_path, change it, and then read the file or build a second list
// over the same path. The second list shares nothing with the first but the file, so it shows what
// was really saved.
class TestBookmarkList : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and again before each data row.
    void init();
    void inTheSettingsFolder();
    void addedEditedRemovedAndSaved();
    void refusesWhatTheReceiverCannotTune_data();
    void refusesWhatTheReceiverCannotTune();
    void savedByRenamingANewFile();
    void importedOnceOnly();
    void filter_data();
    void filter();
    void bookmarkAtAFrequency();
    void damagedFileKeptAside_data();
    void damagedFileKeptAside();
    void unreadableFileLeftAlone();
    void saveThatFailsIsReported();
    void editedInPlace();
    void frequencyAndModeEdited_data();
    void frequencyAndModeEdited();
    void editThatCannotBeSavedIsTold();
    void filterOverTheList();

private:
    // Lives as long as the test object, so files of one test would still be there in the next if
    // init did not clear them.
    QTemporaryDir m_folder;
    QString m_path;
};

void TestBookmarkList::init()
{
    QVERIFY(m_folder.isValid());
    m_path = m_folder.filePath(QStringLiteral("bookmarks.csv"));
    QFile::remove(m_path);
    // Damaged copies and other leftovers have to go too, because several tests count the files in
    // the folder. Only files are removed; a test that makes a folder must remove it itself.
    for (const QString& name : QDir(m_folder.path()).entryList(QDir::Files))
        QFile::remove(m_folder.filePath(name));
}

void TestBookmarkList::inTheSettingsFolder()
{
    // The expected path is built from the environment, so XDG_CONFIG_HOME has to be set when the
    // test runs.
    QCOMPARE(BookmarkFile::defaultPath(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/vexar/bookmarks.csv");
}

void TestBookmarkList::addedEditedRemovedAndSaved()
{
    {
        // This list ends with the block, before the file is read again below.
        BookmarkList list{BookmarkFile(m_path)};
        QCOMPARE(list.rowCount(), 0);
        QVERIFY(list.loadReport().isEmpty());
        QVERIFY(!QFile::exists(m_path)); // nothing written before anything changed
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        list.add(Weather);
        list.add(Tower);
        list.add(Beacon);
        QCOMPARE(inserted.size(), 3);
        // No save is called anywhere: each add has written the file by the time it returns. Tags
        // share one field, which is quoted only when a comma makes it necessary.
        QCOMPARE(contents(m_path),
                 Header
                     + "NOAA 7,162550000,FMN,Weather,\r\n"
                       "Tower,119300000,AM,\"Air,Local\",\"runway 27, \"\"north\"\"\"\r\n"
                       "23 cm beacon,1296800000,SSB,,\r\n");
        // Shown in megahertz with four decimals, that is in steps of 100 Hz.
        QCOMPARE(list.data(list.index(1, BookmarkList::FrequencyColumn)).toString(), "119.3000");
        // Joined with a comma and a space for the eye; the file uses the comma alone.
        QCOMPARE(list.data(list.index(1, BookmarkList::TagsColumn)).toString(), "Air, Local");
        // The role gives the number itself, which sorting needs, since the shown text does not
        // sort by size.
        QCOMPARE(list.data(list.index(2, BookmarkList::FrequencyColumn), BookmarkList::HertzRole).toLongLong(),
                 1'296'800'000);

        Bookmark edited = Weather;
        // Spaces around the name are to be trimmed by the list, not by the caller.
        edited.name = QStringLiteral("  NOAA 7 (Seattle) ");
        // The first entry holds a comma and is split into two tags. The second, once trimmed,
        // repeats "Weather" and is dropped, which leaves Weather and Satellite.
        edited.tags = {QStringLiteral("Weather, Satellite"), QStringLiteral(" Weather ")};
        QSignalSpy dataChanged(&list, &QAbstractItemModel::dataChanged);
        list.replace(0, edited);
        // Name and tags change together, yet the views are told once.
        QCOMPARE(dataChanged.size(), 1);
        QCOMPARE(list.at(0).name, "NOAA 7 (Seattle)");
        QCOMPARE(list.at(0).tags, (QStringList{"Weather", "Satellite"}));
        // Takes out the beacon, so the file should hold two rows when it is read again.
        list.remove(2);
    }
    BookmarkList reread{BookmarkFile(m_path)};
    QVERIFY(reread.loadReport().isEmpty());
    Bookmark weather = Weather;
    weather.name = QStringLiteral("NOAA 7 (Seattle)");
    weather.tags = {QStringLiteral("Weather"), QStringLiteral("Satellite")};
    QCOMPARE(reread.bookmarks(), (QList<Bookmark>{weather, Tower}));
}

void TestBookmarkList::refusesWhatTheReceiverCannotTune_data()
{
    QTest::addColumn<qint64>("hertz");
    QTest::addColumn<int>("mode");
    // 100 Hz, one tuning step, below the lower edge of 25 MHz.
    QTest::newRow("below the lower band") << qint64(24'999'900) << int(rmAM);
    // The bands leave a gap from 1000 to 1025 MHz, and 1010 MHz falls in it.
    QTest::newRow("between the bands") << qint64(1'010'000'000) << int(rmFMN);
    // Exactly the upper edge: 2000 MHz itself is already outside.
    QTest::newRow("above the GHz band") << qint64(2'000'000'000) << int(rmFMN);
    // The frequency is a good one, so the mode alone must cause the refusal.
    QTest::newRow("power off") << qint64(145'500'000) << int(rmPowerOff);
}

void TestBookmarkList::refusesWhatTheReceiverCannotTune()
{
    QFETCH(qint64, hertz);
    QFETCH(int, mode);
    BookmarkList list{BookmarkFile(m_path)};
    // Gives replace a row to work on, and the file some content that must stay the same.
    list.add(Tower);
    const QByteArray before = contents(m_path);
    // The bookmark has to be checked before anything is changed: after both exceptions the list
    // and the file are compared with what they were.
    QVERIFY_THROWS_EXCEPTION(Error, list.add({QStringLiteral("X"), hertz, TReceiverMode(mode), {}, {}}));
    QVERIFY_THROWS_EXCEPTION(Error, list.replace(0, {QStringLiteral("X"), hertz, TReceiverMode(mode), {}, {}}));
    QCOMPARE(list.bookmarks(), QList<Bookmark>{Tower});
    QCOMPARE(contents(m_path), before);
}

// A save writes a new file and renames it over the old one: a reader holding the old file
// (here a second name for it) still sees it whole, and no temporary file is left behind.
void TestBookmarkList::savedByRenamingANewFile()
{
    BookmarkList list{BookmarkFile(m_path)};
    list.add(Weather);
    const QString oldName = m_folder.filePath(QStringLiteral("held-by-a-reader"));
    // A hard link is a second name for the same file on disk. Writing in place would show through
    // it, while a rename moves only the first name to the new file.
    QVERIFY(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(oldName).constData()) == 0);
    const QByteArray before = contents(m_path);
    list.add(Tower);
    QCOMPARE(contents(oldName), before);
    QVERIFY(contents(m_path) != before);
    // Hidden files are listed too, so that a temporary file whose name starts with a dot would be
    // seen.
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"bookmarks.csv", "held-by-a-reader"}));
}

void TestBookmarkList::importedOnceOnly()
{
    BookmarkList list{BookmarkFile(m_path)};
    list.add(Weather);
    Bookmark sameChannelOtherName = Weather;
    sameChannelOtherName.name = QStringLiteral("Weather radio");
    Bookmark sameNameWithinTheChannel = Weather;
    // 162'550'050 Hz is in the same 100 Hz channel as 162'550'000, so with the same name it counts
    // as the bookmark already there.
    sameNameWithinTheChannel.hertz += 50;
    // Of five offered, two are added: Tower once, and the same channel under another name. Weather
    // is in the list already, the second Tower repeats one from the same call, and the last is
    // Weather's channel and name again.
    QCOMPARE(list.addAll({Weather, Tower, Tower, sameChannelOtherName, sameNameWithinTheChannel}), 2);
    QCOMPARE(list.bookmarks(), (QList<Bookmark>{Weather, Tower, sameChannelOtherName}));
    QCOMPARE(list.addAll({Tower}), 0);
    // One row that cannot be tuned refuses the whole call. The beacon before it is good but must
    // not be added, so the count stays at 3.
    QVERIFY_THROWS_EXCEPTION(Error, list.addAll({Beacon, {QStringLiteral("Low"), 10'000'000, rmAM, {}, {}}}));
    QCOMPARE(list.rowCount(), 3);
}

void TestBookmarkList::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("nothing typed") << "" << QStringList{"NOAA 7", "Tower", "23 cm beacon"};
    QTest::newRow("part of a name, any case") << "noaa" << QStringList{"NOAA 7"};
    // "air" finds the tag "Air": tags are matched without regard to case, as names are.
    QTest::newRow("a tag") << "air" << QStringList{"Tower"};
    QTest::newRow("the note") << "runway" << QStringList{"Tower"};
    QTest::newRow("the mode") << "ssb" << QStringList{"23 cm beacon"};
    QTest::newRow("megahertz") << "162.55" << QStringList{"NOAA 7"};
    QTest::newRow("hertz") << "1296800000" << QStringList{"23 cm beacon"};
    // The words may match in different fields, here the name and the frequency.
    QTest::newRow("every word must match") << "tower 119.3" << QStringList{"Tower"};
    // "weather" alone would find NOAA 7 and "tower" would find Tower, but no bookmark has both.
    QTest::newRow("one word matches nothing") << "tower weather" << QStringList{};
}

void TestBookmarkList::filter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QStringList names;
    // Tries the matching function by itself, without a model; filterOverTheList covers its use
    // behind a view.
    for (const Bookmark& bookmark : {Weather, Tower, Beacon}) {
        if (matchesFilter(bookmark, filter))
            names.append(bookmark.name);
    }
    QCOMPARE(names, shown);
}

// The radio reports to 100 Hz: the bookmark is found on its channel, and the first of two on
// one channel is the one named.
void TestBookmarkList::bookmarkAtAFrequency()
{
    BookmarkList list{BookmarkFile(m_path)};
    list.add(Weather);
    list.add(Beacon);
    // 50 Hz up is still Weather's channel, which makes this the second of two there.
    list.add({QStringLiteral("Second on the channel"), 162'550'050, rmFMN, {}, {}});
    QCOMPARE(list.nameAt(162'550'000), "NOAA 7");
    // A channel runs from its own 100 Hz step up to the last hertz before the next, so 099 belongs
    // to it and 100 does not. The frequency is cut down, not rounded.
    QCOMPARE(list.nameAt(162'550'099), "NOAA 7");
    QCOMPARE(list.nameAt(162'550'100), QString());
    QCOMPARE(list.nameAt(162'549'900), QString());
    QCOMPARE(list.nameAt(1'296'800'000), "23 cm beacon");
    // The beacon's frequency less 1 GHz: the look-up must compare all the digits.
    QCOMPARE(list.nameAt(296'800'000), QString());
    QCOMPARE(list.indexAt(1'296'800'000), 1);
    // Removing a row moves the later ones up, and the look-up has to follow: the beacon goes from
    // 1 to 0, and the other bookmark on the channel is now the first there.
    list.remove(0);
    QCOMPARE(list.nameAt(162'550'000), "Second on the channel");
    QCOMPARE(list.indexAt(1'296'800'000), 0);
}

void TestBookmarkList::damagedFileKeptAside_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("readable");
    QTest::addColumn<QString>("reported");

    const QByteArray good = "Tower,119300000,AM,Air,\r\n";
    QTest::newRow("frequency not a number")
        << Header + good + "Bad,12x,AM,,\r\n"
        << QStringList{"Tower"} << "line 3: bad number in Frequency: '12x' (Bad,12x,AM,,)";
    // The bad row comes before the good one here, so reading has to go on after a refusal.
    QTest::newRow("unknown mode") << Header + "Odd,145500000,DV,,\r\n" + good << QStringList{"Tower"}
                                  << "line 2: unknown mode 'DV'";
    QTest::newRow("outside the bands") << Header + good + "Low,10000000,AM,,\r\n"
                                       << QStringList{"Tower"} << "line 3: Outside the bands 25-1000, 1025-2000 MHz";
    QTest::newRow("field missing") << Header + "Short,145500000,AM\r\n" + good << QStringList{"Tower"}
                                   << "line 2: expected 5 fields, found 3";
    // The open quote takes in everything up to the end of the file, so the bad row is put last and
    // the good one before it is kept.
    QTest::newRow("cut off inside a quote") << Header + good + "\"Cut,1455" << QStringList{"Tower"}
                                            << "line 3: a quoted field is not closed before the end of the file";
    // The first line is reported as no header but still read as a bookmark, so nothing is lost
    // when only the header is gone.
    QTest::newRow("header missing") << good << QStringList{"Tower"}
                                    << "line 1: the first row is not the header Name,Frequency,Mode,Tags,Note";
    // An empty file is reported as damaged, unlike a missing one, which is simply a list not yet
    // begun.
    QTest::newRow("empty") << QByteArray() << QStringList{} << "the file is empty";
    // The name is read with the replacement character in place of the bad byte. The byte itself
    // survives only in the copy kept aside.
    QTest::newRow("not UTF-8") << Header + "Caf\xe9,145500000,AM,,\r\n"
                               << QStringList{"Caf\uFFFD"} << "the file holds bytes that are not UTF-8 text";
    // The length is given because the bytes begin with a zero, at which a plain C string would
    // end.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5) << QStringList{}
                            << "line 1: the first row is not the header";
}

// Nothing of a damaged file is lost: it is renamed aside as it was, the rows that could be read
// are in use and saved in its place, and the report says what was wrong and where the file went.
void TestBookmarkList::damagedFileKeptAside()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, readable);
    QFETCH(QString, reported);

    // The file has to be in place before the list is made, since the list reads it on
    // construction.
    write(m_path, file);
    BookmarkList list{BookmarkFile(m_path)};
    QStringList names;
    for (const Bookmark& bookmark : list.bookmarks())
        names.append(bookmark.name);
    QCOMPARE(names, readable);

    // The end of the name is chosen when the file is moved, so it is looked for by pattern.
    const QStringList aside = QDir(m_folder.path()).entryList({QStringLiteral("bookmarks.csv.damaged-*")});
    QCOMPARE(aside.size(), 1);
    // Byte for byte as it was, including whatever could not be read.
    QCOMPARE(contents(m_folder.filePath(aside.first())), file);
    QVERIFY2(list.loadReport().contains(reported), qPrintable(list.loadReport()));
    QVERIFY2(list.loadReport().contains(m_folder.filePath(aside.first())), qPrintable(list.loadReport()));
    // Loading has already written the readable rows back, without any change made by the test.
    QCOMPARE(contents(m_path), BookmarkFile::text(list.bookmarks()).toUtf8());

    // Read again, the file is whole; a second damaged file does not overwrite the first copy.
    QVERIFY(BookmarkList{BookmarkFile(m_path)}.loadReport().isEmpty());
    // Puts the same damage back where the repaired file now stands.
    write(m_path, file);
    QVERIFY(!BookmarkList{BookmarkFile(m_path)}.loadReport().isEmpty());
    QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral("bookmarks.csv.damaged-*")}).size(), 2);
}

// What cannot be read is not touched, and no change is saved over it.
void TestBookmarkList::unreadableFileLeftAlone()
{
    // A folder in the file's place cannot be read as a file whoever runs the test, whereas
    // permissions would not stop root.
    QVERIFY(QDir().mkdir(m_path));
    BookmarkList list{BookmarkFile(m_path)};
    QCOMPARE(list.rowCount(), 0);
    QVERIFY2(list.loadReport().contains("it is not a plain file"), qPrintable(list.loadReport()));
    // The add is refused outright and the list stays empty. That differs from a save that fails on
    // writing, where the bookmark stays in the list.
    QVERIFY_THROWS_EXCEPTION(Error, list.add(Tower));
    QCOMPARE(list.rowCount(), 0);
    QVERIFY(QFileInfo(m_path).isDir());
    // Removed here because init deletes files only, and the folder would block the path for the
    // tests that follow.
    QVERIFY(QDir().rmdir(m_path));
}

// A bookmark whose file cannot be written stays in the list, and the failure is reported.
void TestBookmarkList::saveThatFailsIsReported()
{
    // A plain file standing where the folder should be: nothing can be created beneath it, so the
    // save must fail.
    const QString notAFolder = m_folder.filePath(QStringLiteral("plain-file"));
    write(notAFolder, "x");
    BookmarkList list{BookmarkFile(notAFolder + "/bookmarks.csv")};
    try {
        list.add(Tower);
        QFAIL("the save did not fail");
    } catch (const Error& error) {
        // Only the start is compared, up to the path; the system's reason may follow.
        QVERIFY2(error.message().startsWith("The bookmarks cannot be saved in " + notAFolder + "/bookmarks.csv"),
                 qPrintable(error.message()));
    }
    // The exception tells of the failed save, not of a refused bookmark: what the user entered is
    // not thrown away.
    QCOMPARE(list.bookmarks(), QList<Bookmark>{Tower});
}

// A view edits every cell: the name, the tags and the note as text.
void TestBookmarkList::editedInPlace()
{
    BookmarkList list{BookmarkFile(m_path)};
    list.add(Tower);
    for (int column = 0; column < BookmarkList::ColumnCount; ++column)
        QVERIFY(list.flags(list.index(0, column)) & Qt::ItemIsEditable);
    // The editor opens with the tags in the form that setData takes back, so closing it unchanged
    // alters nothing.
    QCOMPARE(list.index(0, BookmarkList::TagsColumn).data(Qt::EditRole), Tower.tags.join(QStringLiteral(", ")));

    QVERIFY(list.setData(list.index(0, BookmarkList::NameColumn), QStringLiteral("  Ground ")));
    // Typed text goes through the same tidying as a replaced bookmark: split at commas, trimmed,
    // and the repeated tag dropped.
    QVERIFY(list.setData(list.index(0, BookmarkList::TagsColumn), QStringLiteral("Airband, Local, Airband")));
    QVERIFY(list.setData(list.index(0, BookmarkList::NoteColumn), QStringLiteral("Taxi")));
    Bookmark edited = Tower;
    edited.name = QStringLiteral("Ground");
    edited.tags = QStringList{QStringLiteral("Airband"), QStringLiteral("Local")};
    edited.note = QStringLiteral("Taxi");
    QCOMPARE(list.at(0), edited);
    // Each of the three edits is saved as it is made; a second list finds them all in the file.
    QCOMPARE(BookmarkList{BookmarkFile(m_path)}.bookmarks(), QList<Bookmark>{edited});
}

void TestBookmarkList::frequencyAndModeEdited_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("hertz"); // the bookmark's frequency after the edit
    QTest::addColumn<int>("mode"); // the bookmark's mode after the edit
    QTest::addColumn<QString>("refusal"); // the start of what the listener is told; empty: taken
    // Copied into ints because a value streamed into a test row must have exactly the type of its
    // column.
    const int column = BookmarkList::FrequencyColumn;
    const int modeColumn = BookmarkList::ModeColumn;
    const qint64 before = Tower.hertz;
    // A number without a unit can be megahertz, as here, or hertz, as in the 145500099 row.
    QTest::newRow("megahertz") << column << "118.1" << qint64(118'100'000) << int(rmAM) << "";
    QTest::newRow("kilohertz") << column << "433920k" << qint64(433'920'000) << int(rmAM) << "";
    QTest::newRow("the display's form") << column << "0145.500.0" << qint64(145'500'000) << int(rmAM) << "";
    // An edit rounds to the nearest step, so 145500099 becomes 145500100. The look-up by frequency
    // cuts down instead.
    QTest::newRow("to the nearest 100 Hz, as the receiver tunes")
        << column << "145500099" << qint64(145'500'100) << int(rmAM) << "";
    QTest::newRow("in the GHz band") << column << "1.2965 GHz" << qint64(1'296'500'000) << int(rmAM) << "";
    // Refused rows carry the old frequency and mode, because the bookmark must come through
    // unchanged.
    QTest::newRow("not a number") << column << "tower" << before << int(rmAM) << "\"tower\" is not a frequency";
    QTest::newRow("empty") << column << "" << before << int(rmAM) << "\"\" is not a frequency";
    // 1010 is read as megahertz, so the message gives 1010000000 Hz and shows how the text was
    // understood.
    QTest::newRow("between the bands") << column << "1010" << before << int(rmAM) << "No bookmark at 1010000000 Hz";
    QTest::newRow("below the bands") << column << "5 MHz" << before << int(rmAM) << "No bookmark at 5000000 Hz";
    QTest::newRow("a mode by its name") << modeColumn << "FMN" << before << int(rmFMN) << "";
    QTest::newRow("a mode in any case") << modeColumn << "usb" << before << int(rmUSB) << "";
    QTest::newRow("no such mode") << modeColumn << "DSTAR" << before << int(rmAM)
                                  << "\"DSTAR\" is not a mode of the receiver";
    // The receiver's modes include power off, but a bookmark in it could receive nothing, so its
    // name is refused like an unknown one.
    QTest::newRow("power off is no mode") << modeColumn << "PowerOff" << before << int(rmAM) << "\"PowerOff\"";
}

// The frequency is read as the frequency box reads it and kept to the 100 Hz the receiver tunes;
// the mode by its name. What cannot be a bookmark's is told and changes nothing, in the list or
// its file.
void TestBookmarkList::frequencyAndModeEdited()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(qint64, hertz);
    QFETCH(int, mode);
    QFETCH(QString, refusal);
    BookmarkList list{BookmarkFile(m_path)};
    list.add(Tower);
    // Both spies start after the add, so they count only what the edit itself causes.
    QSignalSpy told(&list, &BookmarkList::editNotSaved);
    QSignalSpy changed(&list, &BookmarkList::dataChanged);

    // setData must return true for an edit that is taken and false for one that is refused, which
    // is what an empty refusal stands for.
    QCOMPARE(list.setData(list.index(0, column), typed), refusal.isEmpty());

    Bookmark expected = Tower;
    expected.hertz = hertz;
    expected.mode = TReceiverMode(mode);
    QCOMPARE(list.at(0), expected);
    // Checked for refused edits too: the file must still hold the old bookmark.
    QCOMPARE(BookmarkList{BookmarkFile(m_path)}.bookmarks(), QList<Bookmark>{expected});
    if (refusal.isEmpty()) {
        QCOMPARE(told.size(), 0);
        QCOMPARE(changed.size(), 1);
        // The look-up must find the bookmark at its new frequency, so an edit has to renew
        // whatever the look-up relies on.
        QCOMPARE(list.indexAt(hertz), std::optional<qsizetype>(0));
    } else {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().first().toString().startsWith(refusal), qPrintable(told.first().first().toString()));
        // A refused edit must not tell the views that anything changed.
        QCOMPARE(changed.size(), 0);
    }
}

void TestBookmarkList::editThatCannotBeSavedIsTold()
{
    const QString notAFolder = m_folder.filePath(QStringLiteral("plain-file"));
    write(notAFolder, "x");
    BookmarkList list{BookmarkFile(notAFolder + "/bookmarks.csv")};
    // The add throws, but the bookmark stays in the list, which gives the edit below a row to work
    // on.
    QVERIFY_THROWS_EXCEPTION(Error, list.add(Tower));
    QSignalSpy told(&list, &BookmarkList::editNotSaved);
    // The edit counts as taken although it could not be saved. The failure comes by the signal and
    // not as an exception, since it is a view that normally calls setData.
    QVERIFY(list.setData(list.index(0, BookmarkList::NameColumn), QStringLiteral("Ground")));
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().first().toString().startsWith(QStringLiteral("The bookmarks cannot be saved")));
    QCOMPARE(list.at(0).name, QStringLiteral("Ground"));
}

void TestBookmarkList::filterOverTheList()
{
    BookmarkList list{BookmarkFile(m_path)};
    list.addAll({Weather, Tower, Beacon});
    BookmarkFilter filter;
    filter.setSourceModel(&list);
    // Sorted as text, "1296.8" would fall between "119.3" and "162.55".
    filter.sort(BookmarkList::FrequencyColumn);
    // Reads the rows through the filter's own numbering, so the result shows both which bookmarks
    // pass and in what order.
    const auto names = [&] {
        QStringList shown;
        for (int row = 0; row < filter.rowCount(); ++row)
            shown.append(filter.index(row, BookmarkList::NameColumn).data().toString());
        return shown;
    };
    // By hertz, not by the text: 1296.8 MHz comes last.
    QCOMPARE(names(), (QStringList{"Tower", "NOAA 7", "23 cm beacon"}));
    filter.setFilterText(QStringLiteral("air"));
    QCOMPARE(names(), QStringList{"Tower"});
    // Added while the filter is on: its tag contains "air", so it must appear by itself, and at
    // 119.45 MHz it belongs after Tower.
    list.add({QStringLiteral("Approach"), 119'450'000, rmAM, {QStringLiteral("Airband")}, {}});
    QCOMPARE(names(), (QStringList{"Tower", "Approach"}));
    filter.setFilterText({});
    // The hidden bookmarks come back: the three from the start and the one added since.
    QCOMPARE(filter.rowCount(), 4);
}

QTEST_GUILESS_MAIN(TestBookmarkList)
#include "tst_BookmarkList.moc"

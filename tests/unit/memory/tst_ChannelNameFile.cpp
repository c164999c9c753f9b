// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelNameFile.h"
#include "platform/application/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tests the file that keeps memory channel names: where it lies, its exact bytes, how damaged
// lines are read, and what load and save do to the files on disk. init() points XDG_CONFIG_HOME at
// a fresh temporary folder, so a ChannelNameFile built without a path works there and not in the
// user's settings. The tests then plant bytes with writeAll(), go through load(), save() or
// parse(), and look at the result with readAll() or a folder listing. cleanup() puts the variable
// back and removes the folder.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// QVERIFY and QCOMPARE return only from this helper when they fail; the test is marked failed but
// the caller runs on. The file closes on return, so its bytes are on disk before the caller loads
// it.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class tst_ChannelNameFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void livesBesideTheSettings();
    void savesAndLoads();
    void missingFileHoldsNoNames();
    void parse_data();
    void parse();
    void saveReplacesTheWholeFile();
    void saveFailureSaysWhy();
    void tooLargeFileIsNoNamesFile();
    void unreadFileKeptAsideBeforeTheNextSave_data();
    void unreadFileKeptAsideBeforeTheNextSave();

private:
    QTemporaryDir* m_config = nullptr;
    QByteArray m_previous;
};

// Qt Test runs this before each test function and each data row, so no case sees files left by
// another.
void tst_ChannelNameFile::init()
{
    m_config = new QTemporaryDir;
    QVERIFY(m_config->isValid());
    // Kept in a member because cleanup() needs it after the test has run.
    m_previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
}

void tst_ChannelNameFile::cleanup()
{
    qputenv("XDG_CONFIG_HOME", m_previous);
    // Deleting the QTemporaryDir also deletes the folder with everything the test wrote in it.
    delete m_config;
    m_config = nullptr;
}

void tst_ChannelNameFile::livesBesideTheSettings()
{
    QCOMPARE(ChannelNameFile::defaultPath(), m_config->path() + QStringLiteral("/vexar/memory-names.txt"));
    QCOMPARE(ChannelNameFile().path(), ChannelNameFile::defaultPath());
}

// The temporary folder starts empty, so this save must also create the vexar folder. The expected
// bytes pin the format: a heading line, then one line per channel in rising order, with names in
// UTF-8.
void tst_ChannelNameFile::savesAndLoads()
{
    const QMap<int, QString> names{{1, "Repeater"}, {12, QStringLiteral("Météo \U0001F4E1")}, {99, "Tower"}};
    ChannelNameFile file;
    file.save(names);
    QCOMPARE(readAll(file.path()),
             QByteArray("# Vexar: names of the receiver's memory channels (channel, tab, name)\n"
                        "1\tRepeater\n12\tM\xC3\xA9t\xC3\xA9o \xF0\x9F\x93\xA1\n99\tTower\n"));
    const ChannelNameFile::Loaded loaded = file.load();
    QCOMPARE(loaded.names, names);
    QVERIFY(loaded.problems.isEmpty());
    QVERIFY(loaded.error.isEmpty());
}

// A file that does not exist is the normal first start: no names, but no problem and no error
// either.
void tst_ChannelNameFile::missingFileHoldsNoNames()
{
    const ChannelNameFile::Loaded loaded = ChannelNameFile().load();
    QVERIFY(loaded.names.isEmpty());
    QVERIFY(loaded.problems.isEmpty());
    QVERIFY(loaded.error.isEmpty());
}

void tst_ChannelNameFile::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("names"); // "1=Repeater;12=Tower"
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("written by the program")
        << QByteArray("# heading\n1\tRepeater\n12\tTower\n") << "1=Repeater;12=Tower" << QStringList();
    // Windows line ends, a blank line and blanks around the number and the name are all accepted
    // without a problem being listed.
    QTest::newRow("written by hand on another system")
        << QByteArray("5\tMarine 16\r\n\r\n  7 \t  Tower  \r\n") << "5=Marine 16;7=Tower" << QStringList();
    // The first tab parts channel from name; a later one becomes a space, so the name can be saved
    // again in the same format.
    QTest::newRow("a name with a tab in it") << QByteArray("3\tA\tB\n") << "3=A B" << QStringList();
    QTest::newRow("an empty name names nothing") << QByteArray("3\t \n") << "" << QStringList();
    QTest::newRow("no tab") << QByteArray("3 Tower\n4\tPort\n") << "4=Port"
                            << QStringList{"line 1: not a channel from 1 to 99, a tab and a name"};
    QTest::newRow("no channel 0 or 100") << QByteArray("0\tZero\n100\tHundred\n2\tTwo\n") << "2=Two"
                                         << QStringList{"line 1: not a channel from 1 to 99, a tab and a name",
                                                        "line 2: not a channel from 1 to 99, a tab and a name"};
    // The bytes FF and FE never occur in UTF-8. Decoding is judged line by line, so channel 2
    // keeps its name.
    QTest::newRow("not text") << QByteArray("1\t\xFF\xFE\n2\tTwo\n") << "2=Two"
                              << QStringList{"line 1: not UTF-8 text"};
    // The later line wins, and the problem is listed under the number of the second line.
    QTest::newRow("a channel named twice") << QByteArray("8\tFirst\n8\tSecond\n") << "8=Second"
                                           << QStringList{"line 2: channel 8 named a second time; this name is kept"};
    // 500 letters are cut to 64, and the cut is not listed as a problem.
    QTest::newRow("a very long name") << QByteArray("9\t") + QByteArray(500, 'n') + "\n"
                                      << "9=" + QString(64, QLatin1Char('n')) << QStringList();
}

void tst_ChannelNameFile::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, names);
    QFETCH(QStringList, problems);

    const ChannelNameFile::Loaded loaded = ChannelNameFile::parse(text);
    QStringList pairs;
    // A QMap is walked in key order, so the joined text does not depend on the order of lines in
    // the file.
    for (auto name = loaded.names.cbegin(); name != loaded.names.cend(); ++name)
        pairs.append(QStringLiteral("%1=%2").arg(name.key()).arg(name.value()));
    QCOMPARE(pairs.join(QLatin1Char(';')), names);
    QCOMPARE(loaded.problems, problems);
    QVERIFY(loaded.error.isEmpty());
    // What was read is what a save writes back.
    QCOMPARE(ChannelNameFile::parse(ChannelNameFile::text(loaded.names)).names, loaded.names);
}

void tst_ChannelNameFile::saveReplacesTheWholeFile()
{
    ChannelNameFile file;
    QVERIFY(QDir().mkpath(QFileInfo(file.path()).absolutePath()));
    // The old content is far longer than the new, so a save that only wrote over its beginning
    // would leave a tail of x behind.
    writeAll(file.path(), QByteArray(4000, 'x'));
    file.save({{4, "Four"}});
    QCOMPARE(file.load().names, (QMap<int, QString>{{4, "Four"}}));
    // Nothing is left beside it: no temporary file of the save.
    QCOMPARE(QDir(QFileInfo(file.path()).absolutePath()).entryList(QDir::Files), QStringList{"memory-names.txt"});
    // Names that are no channel's, or empty, are not written.
    file.save({{0, "Zero"}, {5, " "}, {6, "Six"}});
    QCOMPARE(file.load().names, (QMap<int, QString>{{6, "Six"}}));
}

// With a plain file in the way, the vexar folder cannot be made. The save must then throw an Error
// whose message says that the names were not saved.
void tst_ChannelNameFile::saveFailureSaysWhy()
{
    // The settings folder's place is taken by a plain file.
    writeAll(m_config->path() + QStringLiteral("/vexar"), "not a folder");
    try {
        ChannelNameFile().save({{1, "One"}});
        QFAIL("the save should have failed");
    } catch (const Error& error) {
        QVERIFY2(error.message().contains(QLatin1String("channel names cannot be saved")), qPrintable(error.message()));
    }
}

void tst_ChannelNameFile::tooLargeFileIsNoNamesFile()
{
    ChannelNameFile file;
    QVERIFY(QDir().mkpath(QFileInfo(file.path()).absolutePath()));
    // The first line alone would be a good name. With LargestFile more bytes after it the file is
    // 6 bytes over the limit, and load() must refuse it whole and not return channel 1.
    writeAll(file.path(), QByteArray("1\tOne\n") + QByteArray(ChannelNameFile::LargestFile, '#'));
    const ChannelNameFile::Loaded loaded = file.load();
    QVERIFY(loaded.names.isEmpty());
    QVERIFY2(loaded.error.contains(QLatin1String("too large")), qPrintable(loaded.error));
}

// Whatever a names file held that could not be read survives the save of the names that could:
// the file is kept aside as a dated copy first.
void tst_ChannelNameFile::unreadFileKeptAsideBeforeTheNextSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("names");
    QTest::newRow("a line without a tab") << QByteArray("3 Tower\n4\tPort\n") << "4=Port";
    QTest::newRow("too large") << QByteArray("1\tOne\n") + QByteArray(ChannelNameFile::LargestFile, '#') << "";
}

// The copy is looked for before any save, so it is load() that must make it. By then load() has
// also rewritten the names file with just the names it could read, which for the oversized file
// are none.
void tst_ChannelNameFile::unreadFileKeptAsideBeforeTheNextSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, names);

    ChannelNameFile file;
    const QDir folder = QFileInfo(file.path()).absoluteDir();
    QVERIFY(QDir().mkpath(folder.path()));
    writeAll(file.path(), bytes);
    const ChannelNameFile::Loaded loaded = file.load();
    QStringList pairs;
    for (auto name = loaded.names.cbegin(); name != loaded.names.cend(); ++name)
        pairs.append(QStringLiteral("%1=%2").arg(name.key()).arg(name.value()));
    QCOMPARE(pairs.join(QLatin1Char(';')), names);
    const QStringList aside = folder.entryList({QStringLiteral("memory-names.txt.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readAll(folder.filePath(aside.first())), bytes);
    // The last problem listed must give the full path of the copy, so that the user can find it.
    QVERIFY2(loaded.problems.last().contains(folder.filePath(aside.first())), qPrintable(loaded.problems.join(u'\n')));
    QCOMPARE(readAll(file.path()), ChannelNameFile::text(loaded.names));

    file.save(loaded.names);
    // The save that follows must leave the copy as it was, byte for byte.
    QCOMPARE(readAll(folder.filePath(aside.first())), bytes);
}

QTEST_MAIN(tst_ChannelNameFile)
#include "tst_ChannelNameFile.moc"

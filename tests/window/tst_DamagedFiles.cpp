// SPDX-License-Identifier: GPL-3.0-or-later
// The data files found damaged at start (the settings, the bookmarks, the listening log) are told
// once, in one message over the window that names each file and what happened to it.

#include "bookmarks/BookmarkFile.h"
#include "listening/ListeningHistory.h"
#include "platform/registry/HiveFile.h"
#include "receiver/TfrmReceiver.h"
#include "tests/fixtures/MessageRecorder.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Plants data files with known contents before a window exists, then checks what MessageRecorder
// receives once the window is shown. One case damages the settings, the bookmarks and the
// listening log together and expects a single message; the other writes one sound log and expects
// silence. init and cleanup remove the same files, so neither an earlier run nor the previous case
// leaves anything behind.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

const QString SettingsHive = QStringLiteral("HKEY_CURRENT_USER.reg");

} // namespace

class TestDamagedFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toldOnceInOneMessage();
    void nothingToldForSoundFiles();
};

void TestDamagedFiles::init()
{
    cleanup();
}

void TestDamagedFiles::cleanup()
{
    QDir folder(HiveFile::folder());
    // The trailing stars also catch the copies set aside as "damaged-...". A leftover copy could
    // otherwise be taken for the one the next run makes.
    for (const QString& name : folder.entryList({QStringLiteral("listening-log.csv*"), QStringLiteral("bookmarks.csv*"),
                                                 SettingsHive},
                                                QDir::Files))
        folder.remove(name);
}

void TestDamagedFiles::toldOnceInOneMessage()
{
    const QString folder = HiveFile::folder();
    write(folder + u'/' + SettingsHive, "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\nnot a value\n");
    write(BookmarkFile::defaultPath(), "Name,Frequency,Mode,Tags,Note\r\n"
                                       "Weather 1,162550000,FMN,,\r\n"
                                       "Broken,16255x,FMN,,\r\n");
    // A blank channel's zero, as a memory read once left it.
    write(ListeningHistory::defaultPath(), "Start,Hertz,Mode,Seconds,Bookmark\r\n"
                                           "2025-03-01T14:03:05Z,162550000,FMN,3.0,Weather 1\r\n"
                                           "2025-03-01T14:04:05Z,0,FMN,2.5,\r\n");

    MessageRecorder messages;
    // Has to be registered before the warning comes. A registered message that never arrives fails
    // the test, so this also proves that the warning is given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("HKEY_CURRENT_USER\\.reg line 4: skipped: .+"));
    TfrmReceiver window;
    QVERIFY(messages.messages.isEmpty());
    window.show();
    // The message comes through the event loop after the window is shown, hence the polling.
    QTRY_COMPARE(messages.messages.size(), 1);
    const QString text = messages.messages.first();
    // The end of the copy's name is not known in advance, so a pattern finds it; value(0) gives an
    // empty string when there is no match.
    const QString bookmarksAside = QDir(folder).entryList({QStringLiteral("bookmarks.csv.damaged-*")}).value(0);
    QVERIFY(!bookmarksAside.isEmpty());
    for (const QString& said :
         {QStringLiteral("Settings: HKEY_CURRENT_USER.reg line 4 could not be read and was skipped."),
          QStringLiteral("The bookmarks file %1 was damaged (rows that cannot be read: 1): it was kept as %2, and the "
                         "bookmarks that could be read (1) are in use.")
              .arg(BookmarkFile::defaultPath(), folder + u'/' + bookmarksAside),
          QStringLiteral("The listening log %1 has rows that cannot be read (1 of 2): they were skipped and left in "
                         "the file, and the others are in use.")
              .arg(ListeningHistory::defaultPath())})
        QVERIFY2(text.contains(said), qPrintable(text));
    const QString detail = messages.details.first();
    QVERIFY2(detail.contains("line 3: bad number in Frequency: '16255x'"), qPrintable(detail));
    QVERIFY2(detail.contains("line 3: Outside the bands 25-1000, 1025-2000 MHz"), qPrintable(detail));
    // The listening log is kept as it was; only the bookmarks are rebuilt.
    QVERIFY(QDir(folder).entryList({QStringLiteral("listening-log.csv.damaged-*")}).isEmpty());

    // Showing the window a second time must not repeat the message; the wait gives a repeat time
    // to arrive.
    window.hide();
    window.show();
    QTest::qWait(200);
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY(messages.errors.isEmpty());
    window.close();
}

void TestDamagedFiles::nothingToldForSoundFiles()
{
    // The settings and bookmarks files do not exist here, so this also checks that a missing file
    // is not reported as damaged.
    write(ListeningHistory::defaultPath(), "Start,Hertz,Mode,Seconds,Bookmark\r\n"
                                           "2025-03-01T14:03:05Z,162550000,FMN,3.0,Weather 1\r\n");
    MessageRecorder messages;
    TfrmReceiver window;
    window.show();
    QTest::qWait(200);
    QVERIFY(messages.messages.isEmpty());
    window.close();
}

QTEST_MAIN(TestDamagedFiles)
#include "tst_DamagedFiles.moc"

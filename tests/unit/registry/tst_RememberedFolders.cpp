// SPDX-License-Identifier: GPL-3.0-or-later
// The folder of each kind of file, remembered in the settings for the next file dialog.

#include "platform/registry/RememberedFolders.h"
#include "tests/unit/registry/ScratchConfig.h"

#include <QDir>
#include <QTest>

// Checks that a file dialog starts in the folder last used for its kind of file. remember() takes
// the full path of a chosen file and keeps its folder under the kind's name; startIn() joins that
// folder with a suggested file name, or returns the folder alone when no name is given. With
// nothing remembered, or with the folder gone, startIn() falls back to the bare suggestion. Each
// test works on its own scratch configuration, with its folders made below that configuration's
// root.
class TestRememberedFolders : public QObject
{
    Q_OBJECT

private slots:
    void eachKindItsOwnFolder();
    void folderGoneSinceIsNotUsed();
};

void TestRememberedFolders::eachKindItsOwnFolder()
{
    ScratchConfig config;
    QVERIFY(config.isValid());
    QCOMPARE(RememberedFolders::startIn(QStringLiteral("Bookmarks"), QStringLiteral("bookmarks.csv")),
             QStringLiteral("bookmarks.csv"));
    QCOMPARE(RememberedFolders::startIn(QStringLiteral("Bookmarks")), QString());

    // The folders must really exist, because startIn() ignores one that does not.
    const QString radio = config.root() + QStringLiteral("/radio files");
    const QString logs = config.root() + QStringLiteral("/logs");
    QVERIFY(QDir().mkpath(radio) && QDir().mkpath(logs));
    RememberedFolders::remember(QStringLiteral("Bookmarks"), radio + QStringLiteral("/gqrx.csv"));
    RememberedFolders::remember(QStringLiteral("CI-V traffic"), logs + QStringLiteral("/civ.txt"));

    QCOMPARE(RememberedFolders::startIn(QStringLiteral("Bookmarks"), QStringLiteral("bookmarks.csv")),
             radio + QStringLiteral("/bookmarks.csv"));
    QCOMPARE(RememberedFolders::startIn(QStringLiteral("Bookmarks")), radio);
    QCOMPARE(RememberedFolders::startIn(QStringLiteral("CI-V traffic"), QStringLiteral("civ-traffic.txt")),
             logs + QStringLiteral("/civ-traffic.txt"));
    // A kind never remembered gets an empty answer, not the folder of another kind.
    QCOMPARE(RememberedFolders::startIn(QStringLiteral("Memory channels")), QString());
    // In the settings file, as the other settings.
    QVERIFY(ScratchConfig::readHive(RootKey::CurrentUser).contains("[HKEY_CURRENT_USER\\SOFTWARE\\Vexar\\Folders]"));
}

void TestRememberedFolders::folderGoneSinceIsNotUsed()
{
    ScratchConfig config;
    const QString removable = config.root() + QStringLiteral("/usb-stick");
    QVERIFY(QDir().mkpath(removable));
    RememberedFolders::remember(QStringLiteral("Bookmarks"), removable + QStringLiteral("/list.csv"));
    // Removed after it was remembered, like a stick pulled out between two dialogs.
    QVERIFY(QDir(removable).removeRecursively());
    QCOMPARE(RememberedFolders::startIn(QStringLiteral("Bookmarks"), QStringLiteral("bookmarks.csv")),
             QStringLiteral("bookmarks.csv"));
}

QTEST_GUILESS_MAIN(TestRememberedFolders)
#include "tst_RememberedFolders.moc"

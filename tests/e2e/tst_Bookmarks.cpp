// SPDX-License-Identifier: GPL-3.0-or-later
// The bookmarks in the receiver window against the virtual receiver on a pseudo-terminal: the
// dock and its remembered place in the View menu, tuning from a row, adding the radio's frequency
// and the name shown while the radio is on a bookmarked frequency.

#include "tests/e2e/ConnectedWindow.h"

#include "bookmarks/BookmarkList.h"
#include "listening/ListeningHistory.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// The row of the dock's table that shows the bookmark of this name.
QModelIndex rowNamed(QTableView* view, const QString& name)
{
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, BookmarkList::NameColumn).data().toString() == name)
            return model->index(row, BookmarkList::NameColumn);
    return {};
}

} // namespace

class TestBookmarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void dockHiddenAndFloatingKeepsTheDesignedSize();
    void dockShownStateRemembered();
    void enterTunesFrequencyAndMode();
    void doubleClickTunesThroughTheFilter();
    void addBookmarkTakesFrequencyAndMode();
    void nameShownWhileOnABookmark();
    void restOnABookmarkReachesTheLog();
};

void TestBookmarks::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

// Each test starts with no bookmarks.
void TestBookmarks::init()
{
    QFile::remove(BookmarkFile::defaultPath());
}

void TestBookmarks::dockHiddenAndFloatingKeepsTheDesignedSize()
{
    RadioAndWindow rig;
    rig.window->show();
    auto* dock = rig.probe->control<QDockWidget>("dwBookmarks");
    QVERIFY(dock);
    QVERIFY(dock->isHidden());
    QVERIFY(dock->findChild<QTableView*>(QStringLiteral("tvBookmarks")));
    const QSize designed = rig.window->size();
    rig.probe->control<QAction>("mnuBookmarks")->trigger();
    QTRY_VERIFY(dock->isVisible());
    QVERIFY(dock->isFloating());
    QCOMPARE(rig.window->size(), designed);
    // Docked, the window widens by the dock instead of squeezing its panels.
    dock->setFloating(false);
    QTRY_COMPARE(rig.window->width(), designed.width() + dock->width());
    QCOMPARE(rig.window->height(), designed.height());
    dock->setFloating(true);
    QTRY_COMPARE(rig.window->size(), designed);
}

void TestBookmarks::dockShownStateRemembered()
{
    {
        RadioAndWindow rig;
        rig.window->show();
        QVERIFY(!rig.probe->control<QAction>("mnuBookmarks")->isChecked());
        rig.probe->control<QAction>("mnuBookmarks")->trigger();
        rig.window->close();
    }
    {
        TfrmReceiver window;
        ReceiverProbe probe(window);
        window.show();
        QVERIFY(probe.control<QAction>("mnuBookmarks")->isChecked());
        QTRY_VERIFY(probe.control<QDockWidget>("dwBookmarks")->isVisible());
        probe.control<QAction>("mnuBookmarks")->trigger();
        window.close();
    }
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.show();
    QVERIFY(!probe.control<QAction>("mnuBookmarks")->isChecked());
}

// Enter on a row: the set-frequency frame and its two reads, then the mode, as a typed frequency
// and a chosen mode put them on the line.
void TestBookmarks::enterTunesFrequencyAndMode()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'000'000);
    rig.line.radio.setMode(virtualr7000::Mode::AM);
    rig.window->show();
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    auto* list = rig.window->findChild<BookmarkList*>();
    list->add({QStringLiteral("Marine 16"), 156'800'000, rmFMN, {QStringLiteral("Marine")}, {}});
    list->add({QStringLiteral("Airband"), 118'100'000, rmAM, {}, {}});
    rig.probe->control<QAction>("mnuBookmarks")->trigger();
    auto* view = rig.probe->control<QTableView>("tvBookmarks");
    QTRY_VERIFY(view->isVisible());
    rig.line.clearWire();

    view->setCurrentIndex(rowNamed(view, QStringLiteral("Marine 16")));
    QTest::keyClick(view, Qt::Key_Return);

    QTRY_COMPARE(rig.line.radio.frequency(), 156'800'000);
    QTRY_COMPARE(rig.line.radio.mode(), virtualr7000::Mode::FMN);
    QTRY_COMPARE(rig.probe->link()->pendingRequests(), 0);
    const QList<QByteArray> frames = rig.line.framesSent();
    QVERIFY2(frames.size() >= 4, qPrintable(QString::number(frames.size())));
    QCOMPARE(hex(frames.at(0)), hex(QByteArray::fromHex("FEFE0801050000805601FD")));
    QCOMPARE(hex(frames.at(1)), hex(QByteArray::fromHex("FEFE080103FD")));
    QCOMPARE(hex(frames.at(2)), hex(QByteArray::fromHex("FEFE080103FD")));
    for (qsizetype i = 3; i < frames.size(); ++i)
        QVERIFY2(frames.at(i).startsWith(QByteArray::fromHex("FEFE080106")), qPrintable(hex(frames.at(i))));
    QCOMPARE(rig.probe->FMode(), rmFMN);
    QTRY_COMPARE(rig.window->property("Frequency").toLongLong(), 156'800'000);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestBookmarks::doubleClickTunesThroughTheFilter()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'000'000);
    rig.window->show();
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    auto* list = rig.window->findChild<BookmarkList*>();
    list->add({QStringLiteral("Marine 16"), 156'800'000, rmFMN, {QStringLiteral("Marine")}, {}});
    list->add({QStringLiteral("Tower"), 118'100'000, rmAM, {QStringLiteral("Airband")}, {}});
    rig.probe->control<QAction>("mnuBookmarks")->trigger();
    auto* view = rig.probe->control<QTableView>("tvBookmarks");
    QTRY_VERIFY(view->isVisible());
    rig.probe->control<QLineEdit>("edBookmarkFilter")->setText(QStringLiteral("airband"));
    QCOMPARE(view->model()->rowCount(), 1);

    const QModelIndex tower = view->model()->index(0, BookmarkList::FrequencyColumn);
    const QPoint centre = view->visualRect(tower).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);

    QTRY_COMPARE(rig.line.radio.frequency(), 118'100'000);
    QTRY_COMPARE(rig.line.radio.mode(), virtualr7000::Mode::AM);
}

void TestBookmarks::addBookmarkTakesFrequencyAndMode()
{
    RadioAndWindow rig;
    rig.line.radio.tune(162'550'000);
    rig.line.radio.setMode(virtualr7000::Mode::FMN);
    rig.window->show();
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    QTRY_COMPARE(rig.probe->FMode(), rmFMN);
    auto* add = rig.probe->control<QAction>("mnuAddBookmark");
    QCOMPARE(add->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    add->trigger();

    auto* list = rig.window->findChild<BookmarkList*>();
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->at(0).hertz, 162'550'000);
    QCOMPARE(list->at(0).mode, rmFMN);
    QCOMPARE(list->at(0).name, QStringLiteral("162.5500 MHz"));
    QTRY_VERIFY(rig.probe->control<QDockWidget>("dwBookmarks")->isVisible());
    // Kept in its file at once.
    QCOMPARE(BookmarkList().bookmarks(), list->bookmarks());
    QVERIFY(rig.recorder.errors.isEmpty());
}

// The name shows under the display while the radio is on a bookmarked frequency, however it got
// there, and goes when it leaves or the port closes.
void TestBookmarks::nameShownWhileOnABookmark()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'000'000);
    rig.window->show();
    auto* list = rig.window->findChild<BookmarkList*>();
    list->add({QStringLiteral("Weather 1"), 162'550'000, rmFMN, {}, {}});
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    auto* name = rig.probe->control<QLabel>("lblBookmark");
    QCOMPARE(name->text(), QString());

    rig.line.radio.tune(162'550'000);
    QTRY_COMPARE(name->text(), QStringLiteral("Weather 1"));
    rig.line.radio.tune(162'575'000);
    QTRY_COMPARE(name->text(), QString());
    rig.window->setProperty("Frequency", 162'550'000);
    QTRY_COMPARE(name->text(), QStringLiteral("Weather 1"));
    // A name edited in the list shows at once.
    list->setData(list->index(0, BookmarkList::NameColumn), QStringLiteral("NOAA 1"));
    QCOMPARE(name->text(), QStringLiteral("NOAA 1"));
    rig.probe->control<QAbstractButton>("swOpen")->click();
    QTRY_VERIFY(!rig.probe->FOpen());
    QCOMPARE(name->text(), QString());
}

// The radio stays on a bookmarked frequency: the window's listening log gets the rest, named.
void TestBookmarks::restOnABookmarkReachesTheLog()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'000'000);
    rig.window->show();
    rig.window->findChild<BookmarkList*>()->add({QStringLiteral("Weather 1"), 162'550'000, rmFMN, {}, {}});
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    auto* history = rig.window->findChild<ListeningHistory*>();
    const int before = history->rowCount();
    rig.line.radio.tune(162'550'000);
    QTest::qWait(2'500);
    rig.line.radio.tune(162'575'000);
    QTRY_COMPARE(history->rowCount(), before + 1);
    QCOMPARE(history->row(before).hertz, 162'550'000);
    QCOMPARE(history->row(before).bookmark, QStringLiteral("Weather 1"));
}

QTEST_MAIN(TestBookmarks)
#include "tst_Bookmarks.moc"

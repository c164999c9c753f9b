// SPDX-License-Identifier: GPL-3.0-or-later
// The bookmarks in the receiver window against the virtual receiver on a pseudo-terminal: the
// dock and its remembered place in the View menu, tuning from a row, adding the radio's frequency,
// the name shown while the radio is on a bookmarked frequency, and Gqrx's and CHIRP's files
// imported and exported.

#include "tests/e2e/ConnectedWindow.h"

#include "bookmarks/BookmarkList.h"
#include "formats/FrequencyFile.h"
#include "listening/ListeningHistory.h"
#include "platform/application/Guard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The row of the dock's table that shows the bookmark of this name.
QModelIndex rowNamed(QTableView* view, const QString& name)
{
    // Searches the view's own model, which leaves out the rows the filter hides, so the index
    // found can go straight back to the view. A name that is not on show gives an invalid index.
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, BookmarkList::NameColumn).data().toString() == name)
            return model->index(row, BookmarkList::NameColumn);
    return {};
}

// As Gqrx writes it, with rows that this receiver cannot use: outside its bands (line 10), no
// number (11), a mode it has not (12).
const QByteArray GqrxFile =
    "# Tag name          ;  color\n"
    "Marine              ; #0080ff\n"
    "Untagged            ; #c0c0c0\n"
    "Weather             ; #ff8000\n"
    "\n"
    "# Frequency ; Name                     ; Modulation          ;  Bandwidth; Tags\n"
    "   156800000; Channel 16               ; Narrow FM           ;      10000; Marine\n"
    "   162550000; NOAA 7                   ; Narrow FM           ;      10000; Marine,Weather\n"
    "    98100000; Local FM                 ; WFM (stereo)        ;     160000; Untagged\n"
    "    14288500; Lab tone                 ; USB                 ;       2700; Untagged\n"
    "not-a-number; Broken                   ; AM                  ;      10000; Untagged\n"
    "   145000000; Raw                      ; Raw I/Q             ;      10000; Untagged\n"
    "  1296200000; 23 cm beacon             ; CW-U                ;        500; Untagged\n";

// CHIRP's own files: its test image, whose eight D-STAR rows (lines 93 to 100) this receiver
// cannot use, and a stock list whose comments hold commas.
const QString ChirpImage = QStringLiteral(FORMATS_TEST_DATA "/chirp-test-image.csv");
// Adds 42 bookmarks, many enough to show that an export keeps the order and the notes.
const QString ChirpAviation = QStringLiteral(FORMATS_TEST_DATA "/chirp-us-aviation.csv");

// Writes a test's input file, replacing one of the same name, and returns its path so that the
// call can stand inside a data row or an import. A failed write ends the whole run through qFatal,
// as the test would otherwise blame the import.
QString written(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A file that cannot be opened reads as empty text; the caller then fails on its row count.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// "Line 10" of each line of a refused-rows report.
QStringList reportedLines(const QString& report)
{
    // Keeps what stands before the first colon, so a reason can be reworded without breaking a
    // test. A line with no colon is kept whole, and would show up in the comparison.
    QStringList lines;
    for (const QString& line : report.split(u'\n'))
        lines.append(line.section(u':', 0, 0));
    return lines;
}

} // namespace

// Each test builds a RadioAndWindow, which deletes the stored settings before the window reads
// them. A test of what survives a restart therefore closes that window in an inner scope and then
// builds a plain TfrmReceiver: a second RadioAndWindow would wipe what is being checked. Controls
// are reached by object name through ReceiverProbe, and the status bar's notices are read from its
// panel 3.
class TestBookmarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void dockHiddenAndFloatingKeepsTheDesignedSize();
    void dockShownStateRemembered();
    void dockPlaceRemembered_data();
    void dockPlaceRemembered();
    void dockedDockResizable();
    void noticeGivesWayAfterAFewSeconds();
    void enterTunesFrequencyAndMode();
    void doubleClickTunesThroughTheFilter();
    void addBookmarkTakesFrequencyAndMode();
    void typedNameGoesToTheEditor_data();
    void typedNameGoesToTheEditor();
    void addOnABookmarkedFrequencyOpensIt();
    void deleted_data();
    void deleted();
    void frequencyAndModeEditedInTheList();
    void nameShownWhileOnABookmark();
    void restOnABookmarkReachesTheLog();
    void importedWithRefusedRowsListed_data();
    void importedWithRefusedRowsListed();
    void fileOfNeitherFormatRefused();
    void exportedBackAsImported_data();
    void exportedBackAsImported();

private:
    // One folder for the whole run, deleted with this object. Tests share its file names:
    // bookmarks.csv is written both for the import rows and for the export test, with the same
    // content.
    QTemporaryDir m_folder;
};

void TestBookmarks::initTestCase()
{
    // A throwaway radio tries for a pseudo-terminal. Skipping here, before the first test, skips
    // the whole class.
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

// Each test starts with no bookmarks.
void TestBookmarks::init()
{
    // Runs before each data row too. The bookmarks live in a file of their own, which
    // RadioAndWindow does not remove with the settings, so without this line a test would start
    // with the bookmarks of the one before.
    QFile::remove(BookmarkFile::defaultPath());
}

// Takes the dock from hidden to floating to docked and back, holding the window each time against
// the size it had before the dock was first opened. Only docking may change that size, and only in
// width.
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
    // Docked, the window widens by the dock and its separator instead of squeezing its panels.
    const int panels = rig.probe->control<QWidget>("clientArea")->width();
    dock->setFloating(false);
    // Strictly wider than the two together, since the separator takes some pixels as well. Waited
    // for, as the layout may settle only after setFloating returns.
    QTRY_VERIFY(rig.window->width() > designed.width() + dock->width());
    QTRY_COMPARE(rig.probe->control<QWidget>("clientArea")->width(), panels);
    QCOMPARE(rig.window->height(), designed.height());
    dock->setFloating(true);
    QTRY_COMPARE(rig.window->size(), designed);
}

// Three windows in a row share one set of settings: the first opens the dock, the second finds it
// open and hides it, the third finds it hidden. Both directions are needed, or a dock that opened
// at each start would pass.
void TestBookmarks::dockShownStateRemembered()
{
    {
        RadioAndWindow rig;
        rig.window->show();
        QVERIFY(!rig.probe->control<QAction>("mnuBookmarks")->isChecked());
        rig.probe->control<QAction>("mnuBookmarks")->trigger();
        // Closed before the next window is built, as that one reads at its start what this one
        // left behind.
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

void TestBookmarks::dockPlaceRemembered_data()
{
    QTest::addColumn<bool>("floating");
    QTest::newRow("floating, moved and resized") << true;
    QTest::newRow("docked, widened and made taller") << false;
}

// Shown, floating or docked and its size, as at the window's close, after a restart.
void TestBookmarks::dockPlaceRemembered()
{
    QFETCH(bool, floating);
    QSize dockSize;
    QPoint dockPlace;
    {
        RadioAndWindow rig;
        rig.window->show();
        // Sizes and places are worth noting only once the window system has really put the window
        // up.
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        auto* dock = rig.probe->control<QDockWidget>("dwBookmarks");
        rig.probe->control<QAction>("mnuBookmarks")->trigger();
        QTRY_VERIFY(dock->isVisible());
        dock->setFloating(floating);
        if (floating) {
            // The steps differ from one another, 30 and 20 in place, 40 and 60 in size, so that x
            // stored as y, or width as height, could not pass.
            dock->move(dock->pos() + QPoint(30, 20));
            dock->resize(dock->width() + 40, dock->height() + 60);
        } else {
            // Docked, the dock gets its size from the window's layout, so it is resized here
            // through the window.
            rig.window->resize(rig.window->width() + 50, rig.window->height() + 120);
        }
        QTRY_VERIFY(dock->height() > 0);
        // Lets resizes still under way reach the dock, so that the size noted next is the one it
        // has at the close.
        QApplication::processEvents();
        dockSize = dock->size();
        dockPlace = dock->pos();
        QVERIFY(rig.window->close());
    }
    // A plain window, without the virtual radio: the dock's place does not depend on a connection.
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* dock = probe.control<QDockWidget>("dwBookmarks");
    QVERIFY(probe.control<QAction>("mnuBookmarks")->isChecked());
    QTRY_VERIFY(dock->isVisible());
    QCOMPARE(dock->isFloating(), floating);
    QTRY_COMPARE(dock->size(), dockSize);
    // Only a floating dock's pos() is a place on the screen. Docked, it is relative to the window
    // and follows from the layout, so the size alone is compared.
    if (floating)
        QCOMPARE(dock->pos(), dockPlace);
}

// Docked, the dock grows with the window, which then takes the listener's size; the panels keep
// theirs. Floating again, the window has its designed size back.
void TestBookmarks::dockedDockResizable()
{
    RadioAndWindow rig;
    rig.window->show();
    auto* dock = rig.probe->control<QDockWidget>("dwBookmarks");
    // Noted while the dock is still hidden; the last two checks come back to it.
    const QSize designed = rig.window->size();
    auto* panel = rig.probe->control<QWidget>("pnlBottom");
    const QSize panelSize = panel->size();
    rig.probe->control<QAction>("mnuBookmarks")->trigger();
    dock->setFloating(false);
    QTRY_VERIFY(rig.window->width() > designed.width() + dock->width());
    // Different limits mean the listener can resize the window. With the dock floating they are
    // equal again, which fixes the size.
    QVERIFY(rig.window->minimumSize() != rig.window->maximumSize());
    const QSize docked = dock->size();
    rig.window->resize(rig.window->width() + 80, rig.window->height() + 200);
    // The dock takes the whole growth, 80 pixels across and 200 down, which leaves nothing for the
    // panels.
    QTRY_COMPARE(dock->size(), docked + QSize(80, 200));
    QCOMPARE(panel->size(), panelSize);
    dock->setFloating(true);
    QTRY_COMPARE(rig.window->size(), designed);
    QCOMPARE(rig.window->minimumSize(), rig.window->maximumSize());
}

// An export's notice is a passing one: it leaves the status bar by itself within seconds, not
// minutes, as the out-of-band refusals do.
void TestBookmarks::noticeGivesWayAfterAFewSeconds()
{
    RadioAndWindow rig;
    rig.window->show();
    // init() removed the bookmarks file, so the list is empty and the notice counts 0. An empty
    // export still writes its file and says so, naming the file without its folder.
    rig.probe->ExportBookmarks(m_folder.filePath(QStringLiteral("notice.csv")), FrequencyFile::Format::Chirp);
    const QString notice = QStringLiteral("0 bookmarks exported to notice.csv");
    QCOMPARE(rig.probe->panel(3), notice);
    QTest::qWait(2'000);
    QCOMPARE(rig.probe->panel(3), notice); // long enough to read
    // With the two seconds waited above, the notice has some 17 seconds in all to leave.
    QTRY_VERIFY_WITH_TIMEOUT(rig.probe->panel(3) != notice, 15'000);
}

// Enter on a row: the set-frequency frame and its two reads, then the mode, as a typed frequency
// and a chosen mode put them on the line.
void TestBookmarks::enterTunesFrequencyAndMode()
{
    RadioAndWindow rig;
    // Frequency and mode both start out different from the bookmark's, so neither check below can
    // pass without a command from the window.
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
    // Forgets the frames of the search and the first mode query, so that frame 0 below is the
    // first one the Enter key caused.
    rig.line.clearWire();

    view->setCurrentIndex(rowNamed(view, QStringLiteral("Marine 16")));
    QTest::keyClick(view, Qt::Key_Return);

    QTRY_COMPARE(rig.line.radio.frequency(), 156'800'000);
    QTRY_COMPARE(rig.line.radio.mode(), virtualr7000::Mode::FMN);
    // With no request pending the exchange is over, and the list of frames taken next is complete.
    QTRY_COMPARE(rig.probe->link()->pendingRequests(), 0);
    const QList<QByteArray> frames = rig.line.framesSent();
    // Checked first because at() below must not go past the end, and because the loop over the
    // mode frames would pass without looking at anything if there were none.
    QVERIFY2(frames.size() >= 4, qPrintable(QString::number(frames.size())));
    // The five bytes before the closing FD carry the frequency as decimal digits, two to a byte
    // with the lowest pair first: 00 00 80 56 01 reads backwards as 01 56 80 00 00, that is
    // 156'800'000 Hz.
    QCOMPARE(hex(frames.at(0)), hex(QByteArray::fromHex("FEFE0801050000805601FD")));
    QCOMPARE(hex(frames.at(1)), hex(QByteArray::fromHex("FEFE080103FD")));
    QCOMPARE(hex(frames.at(2)), hex(QByteArray::fromHex("FEFE080103FD")));
    // Frames from the fourth on may be one or several, but each has to be a mode command. Only
    // their start is compared; that the right mode arrived was seen on the radio above.
    for (qsizetype i = 3; i < frames.size(); ++i)
        QVERIFY2(frames.at(i).startsWith(QByteArray::fromHex("FEFE080106")), qPrintable(hex(frames.at(i))));
    QCOMPARE(rig.probe->FMode(), rmFMN);
    QTRY_COMPARE(rig.window->property("Frequency").toLongLong(), 156'800'000);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestBookmarks::doubleClickTunesThroughTheFilter()
{
    RadioAndWindow rig;
    // A frequency that neither bookmark has.
    rig.line.radio.tune(145'000'000);
    rig.window->show();
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    auto* list = rig.window->findChild<BookmarkList*>();
    list->add({QStringLiteral("Marine 16"), 156'800'000, rmFMN, {QStringLiteral("Marine")}, {}});
    // Only this bookmark's tag says Airband, and the filter below is typed in lower case: the
    // match has to look at the tags and ignore case.
    list->add({QStringLiteral("Tower"), 118'100'000, rmAM, {QStringLiteral("Airband")}, {}});
    rig.probe->control<QAction>("mnuBookmarks")->trigger();
    auto* view = rig.probe->control<QTableView>("tvBookmarks");
    QTRY_VERIFY(view->isVisible());
    rig.probe->control<QLineEdit>("edBookmarkFilter")->setText(QStringLiteral("airband"));
    QCOMPARE(view->model()->rowCount(), 1);

    // Row 0 of the filtered view is row 1 of the list. If the row number were used on the list
    // without going back through the filter, the radio would go to Marine 16 instead.
    const QModelIndex tower = view->model()->index(0, BookmarkList::FrequencyColumn);
    const QPoint centre = view->visualRect(tower).center();
    // Qt's item views act on a double click only if the same cell was pressed before, so a single
    // click goes first, as it does with a real mouse.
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
    // The new bookmark takes the mode the window knows, so the window must have heard FMN from the
    // radio before the command is given.
    QTRY_COMPARE(rig.probe->FMode(), rmFMN);
    auto* add = rig.probe->control<QAction>("mnuAddBookmark");
    QCOMPARE(add->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    add->trigger();

    auto* list = rig.window->findChild<BookmarkList*>();
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->at(0).hertz, 162'550'000);
    QCOMPARE(list->at(0).mode, rmFMN);
    // Until the listener types a name, the frequency serves as one, in MHz with four decimals:
    // 162'550'000 Hz becomes 162.5500 MHz.
    QCOMPARE(list->at(0).name, QStringLiteral("162.5500 MHz"));
    QTRY_VERIFY(rig.probe->control<QDockWidget>("dwBookmarks")->isVisible());
    // Kept in its file at once.
    QCOMPARE(BookmarkList().bookmarks(), list->bookmarks());
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestBookmarks::typedNameGoesToTheEditor_data()
{
    QTest::addColumn<bool>("toTheReceiverWindow");
    QTest::newRow("typed where the keyboard is") << false;
    // As while a window manager has not yet given the dock the keyboard.
    QTest::newRow("typed at the receiver window's switch") << true;
}

// Ctrl+D opens the new bookmark's name in the floating dock with the keyboard: the name typed is
// stored, and its space never flicks the On/Off switch.
void TestBookmarks::typedNameGoesToTheEditor()
{
    QFETCH(bool, toTheReceiverWindow);
    RadioAndWindow rig;
    rig.line.radio.tune(145'250'000);
    rig.window->show();
    // Qt delivers a shortcut only to the active window, and Ctrl+D is sent as a key here, not
    // triggered through its action.
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    auto* onOff = rig.probe->control<QAbstractButton>("swOpen");
    // Space clicks a focused button. With the keyboard on the switch, a space of the typed name
    // that reached it would close the port.
    onOff->setFocus();
    QVERIFY(onOff->isChecked());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);

    auto* dock = rig.probe->control<QDockWidget>("dwBookmarks");
    QTRY_VERIFY(dock->isVisible());
    // In the second case the keys go on being sent to the switch although the dock is open, and
    // they have to end up in the name's editor all the same.
    QWidget* typedInto = onOff;
    if (!toTheReceiverWindow) {
        QTRY_VERIFY(dock->isActiveWindow());
        // The keyboard focus may arrive later than the activation, and there may be no focus
        // widget at all in between, hence the null check before the dock is asked.
        QTRY_VERIFY(QApplication::focusWidget() && dock->isAncestorOf(QApplication::focusWidget()));
        typedInto = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(typedInto));
    }
    // Selects the name proposed from the frequency, so that the typed one replaces it instead of
    // being added to it.
    QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typedInto, QStringLiteral("Local repeater"));
    QTest::keyClick(typedInto, Qt::Key_Return);

    auto* list = rig.window->findChild<BookmarkList*>();
    QTRY_COMPARE(list->at(0).name, QStringLiteral("Local repeater"));
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(BookmarkList().bookmarks(), list->bookmarks());
    // Still on, so the space in "Local repeater" did not click the switch.
    QVERIFY(onOff->isChecked());
    QVERIFY(rig.probe->FOpen());
    QVERIFY(rig.recorder.errors.isEmpty());
}

// Ctrl+D on a frequency bookmarked already adds no second bookmark: the one there is chosen with
// its name open, and the status bar says why.
void TestBookmarks::addOnABookmarkedFrequencyOpensIt()
{
    RadioAndWindow rig;
    rig.line.radio.tune(162'550'000);
    auto* list = rig.window->findChild<BookmarkList*>();
    // Put first on purpose: the bookmark looked for is then the second one, and an answer that
    // merely took the first row would fail.
    list->add({QStringLiteral("Tower"), 118'100'000, rmAM, {}, {}});
    list->add({QStringLiteral("NOAA 7"), 162'550'000, rmFMN, {}, {}});
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);

    QCOMPARE(list->rowCount(), 2);
    // Compared without waiting: the notice is there as soon as the key has been handled.
    QCOMPARE(rig.probe->panel(3), QStringLiteral("Bookmarked already as \"NOAA 7\": its name is open to edit"));
    auto* dock = rig.probe->control<QDockWidget>("dwBookmarks");
    QTRY_VERIFY(dock->isActiveWindow());
    auto* view = rig.probe->control<QTableView>("tvBookmarks");
    QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("NOAA 7"));
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    // The keys go to whatever has the focus, which the line above has shown to be a text editor.
    // The rename has to land on the existing second bookmark, with the count still at two.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Weather 7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(list->at(1).name, QStringLiteral("Weather 7"));
    QCOMPARE(list->rowCount(), 2);
}

void TestBookmarks::deleted_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the Delete key") << "key";
    QTest::newRow("View, Delete bookmark") << "menu";
    QTest::newRow("the row's context menu") << "context menu";
}

// The current bookmark goes from the list and its file; the others stay.
void TestBookmarks::deleted()
{
    QFETCH(QString, how);
    RadioAndWindow rig;
    auto* list = rig.window->findChild<BookmarkList*>();
    const Bookmark tower{QStringLiteral("Tower"), 118'100'000, rmAM, {}, {}};
    // First in the list, so that after the deletion the remaining bookmark moves up from row 1 to
    // row 0.
    list->add({QStringLiteral("NOAA 7"), 162'550'000, rmFMN, {}, {}});
    list->add(tower);
    rig.window->show();
    rig.probe->control<QAction>("mnuBookmarks")->trigger();
    auto* dock = rig.probe->control<QDockWidget>("dwBookmarks");
    auto* view = rig.probe->control<QTableView>("tvBookmarks");
    QTRY_VERIFY(view->isVisible());
    dock->activateWindow();
    QTRY_VERIFY(dock->isActiveWindow());
    // A key is handled by the widget that has it, so the table needs the focus in an active window
    // before Delete means anything to it.
    view->setFocus();
    const QModelIndex noaa = rowNamed(view, QStringLiteral("NOAA 7"));
    view->setCurrentIndex(noaa);

    if (how == QLatin1String("key")) {
        QTest::keyClick(view, Qt::Key_Delete);
    } else if (how == QLatin1String("menu")) {
        rig.probe->control<QAction>("mnuDeleteBookmark")->trigger();
    } else {
        QStringList offered;
        // Set before the menu is opened, because sendEvent below comes back only after the menu
        // has closed. The timer fires while it is open, notes its commands and presses D, the
        // mnemonic in "&Delete", which also closes it.
        QTimer::singleShot(0, [&offered] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no menu open nothing is noted, and the comparison of the commands fails with an
            // empty list.
            if (!menu)
                return;
            for (QAction* command : menu->actions())
                offered << command->text();
            QTest::keyClick(menu, Qt::Key_D);
        });
        const QPoint at = view->visualRect(noaa).center();
        // The event carries the same point twice, in the viewport's coordinates for finding the
        // row and in the screen's for placing the menu.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &menuEvent);
        QCOMPARE(offered, (QStringList{QStringLiteral("&Delete"), QStringLiteral("&Edit")}));
    }

    QTRY_COMPARE(list->bookmarks(), QList<Bookmark>{tower});
    // A new BookmarkList loads the stored file, so this checks that the deletion was saved and not
    // merely shown.
    QCOMPARE(BookmarkList().bookmarks(), QList<Bookmark>{tower});
    QVERIFY(rig.recorder.errors.isEmpty());
}

// In the list, F2 edits the frequency as the frequency box reads it, and the mode from the
// receiver's modes; a text that is no frequency is told and changes nothing.
void TestBookmarks::frequencyAndModeEditedInTheList()
{
    RadioAndWindow rig;
    auto* list = rig.window->findChild<BookmarkList*>();
    list->add({QStringLiteral("Repeater"), 145'000'000, rmFMN, {}, {}});
    rig.window->show();
    rig.probe->control<QAction>("mnuBookmarks")->trigger();
    auto* dock = rig.probe->control<QDockWidget>("dwBookmarks");
    auto* view = rig.probe->control<QTableView>("tvBookmarks");
    QTRY_VERIFY(view->isVisible());
    dock->activateWindow();
    QTRY_VERIFY(dock->isActiveWindow());
    view->setFocus();
    // Edits one cell of the first row: F2 opens the editor, Ctrl+A makes the new text replace the
    // old, Return commits it. A QVERIFY that fails in here leaves only this lambda; the test is
    // marked as failed but goes on with its next line.
    const auto typeInto = [&](int column, const QString& text) {
        view->setCurrentIndex(view->model()->index(0, column));
        QTest::keyClick(view, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    };

    // A decimal comma is accepted, and the number counts as MHz: 145,5 becomes 145'500'000 Hz.
    typeInto(BookmarkList::FrequencyColumn, QStringLiteral("145,5"));
    QTRY_COMPARE(list->at(0).hertz, 145'500'000);
    QVERIFY(rig.recorder.messages.isEmpty());
    // 1010 MHz falls in the gap between the two bands, 1000 to 1025 MHz. It is told in one
    // message, and the frequency stays at the 145'500'000 Hz set before.
    typeInto(BookmarkList::FrequencyColumn, QStringLiteral("1010"));
    QTRY_COMPARE(rig.recorder.messages.size(), 1);
    QVERIFY2(rig.recorder.messages.first().contains(QStringLiteral("Outside the bands 25-1000, 1025-2000 MHz")),
             qPrintable(rig.recorder.messages.first()));
    QCOMPARE(list->at(0).hertz, 145'500'000);

    view->setCurrentIndex(view->model()->index(0, BookmarkList::ModeColumn));
    QTest::keyClick(view, Qt::Key_F2);
    // The mode is chosen from a combo box and not typed, so typeInto, which insists on a text
    // editor, cannot be used here.
    auto* modes = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(modes);
    QCOMPARE(modes->currentText(), QStringLiteral("FMN"));
    QStringList offered;
    for (int item = 0; item < modes->count(); ++item)
        offered << modes->itemText(item);
    QCOMPARE(offered, (QStringList{"AM", "FMW", "FMN", "SSB", "CW", "LSB", "USB"}));
    // In the order checked above, FMW stands directly over FMN, so one step up from the current
    // mode chooses it.
    QTest::keyClick(modes, Qt::Key_Up);
    QTest::keyClick(modes, Qt::Key_Return);
    QTRY_COMPARE(list->at(0).mode, rmFMW);
    QCOMPARE(BookmarkList().bookmarks(), list->bookmarks());
    // Still the single message about 1010 MHz: changing the mode brought no other.
    QCOMPARE(rig.recorder.messages.size(), 1);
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

    // Tuned at the radio, as if by its own dial, so the window has to learn of the change from the
    // line.
    rig.line.radio.tune(162'550'000);
    QTRY_COMPARE(name->text(), QStringLiteral("Weather 1"));
    // 25 kHz further up is no longer the bookmarked frequency, so the name has to go.
    rig.line.radio.tune(162'575'000);
    QTRY_COMPARE(name->text(), QString());
    // This time the change comes from the window's side, and the name has to appear just the same.
    rig.window->setProperty("Frequency", 162'550'000);
    QTRY_COMPARE(name->text(), QStringLiteral("Weather 1"));
    // A name edited in the list shows at once.
    list->setData(list->index(0, BookmarkList::NameColumn), QStringLiteral("NOAA 1"));
    // Read at once: a name edited in the list reaches the label without waiting for news from the
    // radio.
    QCOMPARE(name->text(), QStringLiteral("NOAA 1"));
    rig.probe->control<QAbstractButton>("swOpen")->click();
    QTRY_VERIFY(!rig.probe->FOpen());
    // The radio was last on the bookmarked frequency, so it is the closing of the port that clears
    // the name here.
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
    // The log may hold rows already, so the new one is looked for behind them, at this index.
    const int before = history->rowCount();
    rig.line.radio.tune(162'550'000);
    // The stay has to last long enough for the log to count it as a rest and not as tuning past.
    QTest::qWait(2'500);
    // The row is looked for only once the radio has moved off, which ends the rest.
    rig.line.radio.tune(162'575'000);
    QTRY_COMPARE(history->rowCount(), before + 1);
    QCOMPARE(history->row(before).hertz, 162'550'000);
    QCOMPARE(history->row(before).bookmark, QStringLiteral("Weather 1"));
}

void TestBookmarks::importedWithRefusedRowsListed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("added");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<int>("index");
    QTest::addColumn<Bookmark>("bookmark");
    QTest::newRow("Gqrx") << written(m_folder.filePath(QStringLiteral("bookmarks.csv")), GqrxFile) << 4
                          << QStringList{"Line 10", "Line 11", "Line 12"} << 1
                          << Bookmark{"NOAA 7", 162'550'000, rmFMN, {"Marine", "Weather"}, {}};
    QStringList dStar;
    // Both ends are included: 93 to 100 makes eight refused rows.
    for (int line = 93; line <= 100; ++line)
        dStar.append(QStringLiteral("Line %1").arg(line));
    QTest::newRow("CHIRP") << ChirpImage << 95 << dStar << 0 << Bookmark{"H-TAC1", 443'100'000, rmFMN, {}, {}};
}

// The rows the receiver can use are added, once only however often the file is imported; the
// others are listed with their reasons each time.
void TestBookmarks::importedWithRefusedRowsListed()
{
    QFETCH(QString, path);
    QFETCH(int, added);
    QFETCH(QStringList, refused);
    QFETCH(int, index);
    QFETCH(Bookmark, bookmark);
    RadioAndWindow rig;
    rig.window->show();
    auto* list = rig.window->findChild<BookmarkList*>();
    const QString fileName = QFileInfo(path).fileName();

    rig.probe->ImportBookmarks(path);
    QCOMPARE(list->rowCount(), added);
    QCOMPARE(list->at(index), bookmark);
    QCOMPARE(BookmarkList().bookmarks(), list->bookmarks()); // saved at once
    QCOMPARE(rig.probe->panel(3), QStringLiteral("%1 bookmarks added from %2").arg(added).arg(fileName));
    QVERIFY(rig.probe->control<QDockWidget>("dwBookmarks")->isVisible());
    // All refused rows share one message that gives their number; the reasons, a line each, are in
    // its details.
    QCOMPARE(rig.recorder.messages,
             QStringList{QStringLiteral("%1 bookmarks added from %2; %3 rows could not be used:")
                             .arg(added)
                             .arg(fileName)
                             .arg(refused.size())});
    QCOMPARE(reportedLines(rig.recorder.details.first()), refused);
    QVERIFY(rig.recorder.errors.isEmpty());

    // Emptied so that the second import's report is counted by itself.
    rig.recorder.clear();
    rig.probe->ImportBookmarks(path);
    QCOMPARE(list->rowCount(), added);
    // Nothing is new this time, so the usable rows are counted as listed already: for the Gqrx
    // file 0 added and 4 listed. The refused rows are reported again in full.
    QCOMPARE(rig.probe->panel(3),
             QStringLiteral("0 bookmarks added from %1, %2 listed already").arg(fileName).arg(added));
    QCOMPARE(rig.recorder.messages.size(), 1);
    QCOMPARE(reportedLines(rig.recorder.details.first()), refused);
}

// Shown as an error, and nothing added.
void TestBookmarks::fileOfNeitherFormatRefused()
{
    RadioAndWindow rig;
    rig.window->show();
    // The heading names Frequency but not Location, and it is not Gqrx's heading either.
    const QString path = written(m_folder.filePath(QStringLiteral("notes.csv")), "Frequency,Name\n118.1,Tower\n");
    // The refusal is expected among the recorder's errors, while refused single rows come as a
    // message.
    runGuarded([&] { rig.probe->ImportBookmarks(path); });
    QCOMPARE(
        rig.recorder.errors,
        QStringList{QStringLiteral("Nothing was imported from %1. This is not a CHIRP CSV file: its first row does "
                                   "not name the Location and Frequency columns.")
                        .arg(path)});
    QCOMPARE(rig.window->findChild<BookmarkList*>()->rowCount(), 0);
    QVERIFY(rig.recorder.messages.isEmpty());
}

void TestBookmarks::exportedBackAsImported_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("CHIRP") << int(FrequencyFile::Format::Chirp);
    QTest::newRow("Gqrx") << int(FrequencyFile::Format::Gqrx);
}

// Every bookmark, those the filter hides too, in the chosen format; read back, each holds what
// the format carries of it: CHIRP a note as its comment, Gqrx the tags in the colours Gqrx gave.
void TestBookmarks::exportedBackAsImported()
{
    QFETCH(int, format);
    const auto chosen = FrequencyFile::Format(format);
    RadioAndWindow rig;
    rig.window->show();
    // Two sources, so that the list holds tags as well as notes: each format then has something to
    // carry and something to leave out.
    rig.probe->ImportBookmarks(written(m_folder.filePath(QStringLiteral("bookmarks.csv")), GqrxFile));
    rig.probe->ImportBookmarks(ChirpAviation);
    const QList<Bookmark> bookmarks = rig.window->findChild<BookmarkList*>()->bookmarks();
    QCOMPARE(bookmarks.size(), 4 + 42);
    // Hides the bookmarks that do not match, yet the notice below still has to count all 46.
    rig.probe->control<QLineEdit>("edBookmarkFilter")->setText(QStringLiteral("Marine"));

    const QString path = m_folder.filePath(QStringLiteral("exported.csv"));
    rig.probe->ExportBookmarks(path, chosen);
    QCOMPARE(rig.probe->panel(3), QStringLiteral("46 bookmarks exported to exported.csv"));

    const FrequencyFile::Contents back = FrequencyFile::read(readText(path));
    // The reader is not told the format; it has to recognise it from the exported text.
    QCOMPARE(back.format, chosen);
    QVERIFY(back.import.error.isEmpty());
    QCOMPARE(back.import.rejected, QList<RejectedRow>());
    const QList<FrequencyRow> rows = back.import.frequencyRows();
    QCOMPARE(rows.size(), bookmarks.size());
    const bool gqrx = chosen == FrequencyFile::Format::Gqrx;
    // Row i is held against bookmark i, so the order has to survive as well.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Bookmark& bookmark = bookmarks.at(i);
        QCOMPARE(rows.at(i).name, bookmark.name);
        QCOMPARE(rows.at(i).hertz, bookmark.hertz);
        QCOMPARE(rows.at(i).mode, bookmark.mode);
        QCOMPARE(rows.at(i).tags, gqrx ? bookmark.tags : QStringList());
        QCOMPARE(rows.at(i).comment, gqrx ? QString() : bookmark.note);
    }
    QCOMPARE(bookmarks.at(1).tags, (QStringList{"Marine", "Weather"}));
    // The tenth bookmark of the aviation list, behind the four from the Gqrx file. Its note holds
    // a comma and ends in a space and a tab, so the CHIRP comparison above passes only if the text
    // is neither split nor trimmed on the way.
    QCOMPARE(bookmarks.at(4 + 9).note, QStringLiteral("Multicom, Search and Rescue Training \t"));
    if (gqrx) {
        // The colours came in with the Gqrx import and go out again in the tag table: Marine has
        // the #0080ff that GqrxFile gave it.
        QCOMPARE(back.tagColours.value(QStringLiteral("Marine")), QStringLiteral("#0080ff"));
        QCOMPARE(back.tagColours.value(QStringLiteral("Weather")), QStringLiteral("#ff8000"));
    }
    QVERIFY(rig.recorder.errors.isEmpty());
}

// Makes a full QApplication, which the widgets of these tests need.
QTEST_MAIN(TestBookmarks)
#include "tst_Bookmarks.moc"

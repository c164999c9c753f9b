// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard alone: the menus and their commands by Alt and a letter, F1 and
// F10, the controls by their labels' letters, and Tab along the window's layout.

#include "about/TfrmAbout.h"
#include "bookmarks/BookmarkList.h"
#include "monitor/TfrmMonitor.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/ReceiverProbe.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The letter after the "&" of a caption; none for a caption without one.
QChar mnemonicOf(const QString& caption)
{
    // "&Port" gives 'p'. Lower case lets two captions clash whatever their case, and an "&" at the
    // very end gives no letter.
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toLower() : QChar();
}

} // namespace

// Stands in for the desktop's opener of files, so that no browser starts.
class FileOpener : public QObject
{
    Q_OBJECT

public:
    // The handler holds for the whole process and calls the slot by its name, so "open" must
    // remain a slot that takes a QUrl.
    FileOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Without this, later file links would still be sent to the destroyed object.
    ~FileOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    // Kept in order of arrival; the manual's test compares the whole list, so opening the file
    // twice would fail.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// The cases share no state. init clears the stored settings, and nearly every case builds its own
// ShownWindow, which holds the window, a recorder for its messages and a probe into its controls.
// Keys go through QTest to the window, to the open menu or to the widget with the focus, as they
// would from a real keyboard, and the result is read from the controls or from where the focus
// went. Most results are polled, as menus and focus may follow a key press with some delay.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyCommandHasALetter();
    void altAndALetterOpenEachMenu_data();
    void altAndALetterOpenEachMenu();
    void commandsFromTheKeyboard_data();
    void commandsFromTheKeyboard();
    void f10OpensTheMenuBar();
    void lettersReachTheControls_data();
    void lettersReachTheControls();
    void viewButtonsByTheirLetters();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void bookmarksReachedFromTheWindow();
    void filterLeadsToTheList();
    void escapeClosesTheToolWindows_data();
    void escapeClosesTheToolWindows();
    void memoryWindowLettersOnce();

private:
    // The order of the members matters: the recorder is built before the window and destroyed
    // after it, so it takes in messages from the window's whole life, and the probe needs the
    // window to exist.
    struct ShownWindow
    {
        ShownWindow()
            : probe(window)
        {
            window.show();
            // Shortcuts and focus need an active window. The result is kept for the case to check,
            // as a failed check inside the constructor would not end the calling test.
            ready = QTest::qWaitForWindowActive(&window);
        }
        MessageRecorder recorder;
        TfrmReceiver window;
        ReceiverProbe probe;
        bool ready = false;
    };

    // The control that holds the focus, named as the window's form names it.
    static QString focusedControl(const TfrmReceiver& window, const QStringList& names);
    // The window of this class that the receiver window opened; null before it is made.
    static QWidget* toolWindow(const TfrmReceiver& window, const char* className);
};

void TestKeyboard::init()
{
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
}

QString TestKeyboard::focusedControl(const TfrmReceiver& window, const QStringList& names)
{
    // Climbs from the focused widget to the nearest parent with one of the given names. A focused
    // radio button inside the parity group is thus reported as "rgParity".
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (names.contains(widget->objectName()) && window.isAncestorOf(widget))
            return widget->objectName();
    }
    // With no name matched, gives the focused widget's own name, so that a failed comparison shows
    // where the focus really went.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

QWidget* TestKeyboard::toolWindow(const TfrmReceiver& window, const char* className)
{
    // Searches at every depth but takes only widgets that are windows themselves. The class is
    // matched by its name as text, so the tool windows' headers are not needed.
    for (QWidget* child : window.findChildren<QWidget*>())
        if (child->isWindow() && child->inherits(className))
            return child;
    return nullptr;
}

void TestKeyboard::everyCommandHasALetter()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    // Menus share the window's letters with its labels, groups and buttons; each letter once.
    QList<QChar> windowLetters;
    // Fails for a caption without a letter or with one already taken. The failure leaves only this
    // lambda, so the remaining captions are still checked.
    const auto take = [&windowLetters](const QString& caption) {
        const QChar letter = mnemonicOf(caption);
        QVERIFY2(!letter.isNull(), qPrintable(caption));
        QVERIFY2(!windowLetters.contains(letter), qPrintable(caption));
        windowLetters.append(letter);
    };
    for (QAction* item : probe.control<QMenuBar>("mnu")->actions()) {
        take(item->text());
        // Fresh for each menu, because a command's letter counts only while its menu is open. Help
        // can therefore use H on the menu bar and again for its own Help command.
        QList<QChar> menuLetters;
        for (QAction* command : item->menu()->actions()) {
            const QChar letter = mnemonicOf(command->text());
            // An entry without a letter fails as well, so a separator in one of these menus would
            // fail here.
            QVERIFY2(!letter.isNull() && !menuLetters.contains(letter), qPrintable(command->text()));
            menuLetters.append(letter);
        }
    }
    // These names are listed by hand: a new label, group or button with a letter is compared with
    // the others only once it is added here.
    for (const char* label : {"lblPort", "lblRate", "lblRadioAddr", "lblSim"})
        take(probe.control<QLabel>(label)->text());
    for (const char* group : {"rgParity", "rgDataBits", "rgStopBits", "gbOnOff", "rgMode", "gbFreq"})
        take(probe.control<QGroupBox>(group)->title());
    for (const char* button : {"btnSmall", "btnLarge"})
        take(probe.control<QAbstractButton>(button)->text());
    // The captions read as before, the letter only underlined.
    QCOMPARE(probe.control<QMenu>("mnuSimulation")->title().remove(QLatin1Char('&')), QStringLiteral("Simulation"));
    QCOMPARE(probe.control<QAction>("mnuShareRadio")->text().remove(QLatin1Char('&')),
             QStringLiteral("Share Radio (rigctld)"));
    QCOMPARE(probe.control<QAction>("Help1")->shortcut(), QKeySequence(Qt::Key_F1));
}

void TestKeyboard::altAndALetterOpenEachMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("menu");
    QTest::newRow("Simulation") << int(Qt::Key_S) << QByteArray("mnuSimulation");
    QTest::newRow("View") << int(Qt::Key_V) << QByteArray("mnuView");
    QTest::newRow("Tools") << int(Qt::Key_T) << QByteArray("mnuTools");
    QTest::newRow("Network") << int(Qt::Key_N) << QByteArray("mnuNetwork");
    QTest::newRow("Help") << int(Qt::Key_H) << QByteArray("mnuHelp");
}

void TestKeyboard::altAndALetterOpenEachMenu()
{
    QFETCH(int, key);
    QFETCH(QByteArray, menu);
    ShownWindow shown;
    QVERIFY(shown.ready);
    auto* opened = shown.probe.control<QMenu>(menu.constData());
    QTest::keyClick(&shown.window, Qt::Key(key), Qt::AltModifier);
    QTRY_VERIFY(opened->isVisible());
    // Sent to the menu itself, which holds the keyboard while open. Closing it also keeps the
    // popup from outliving the window.
    QTest::keyClick(opened, Qt::Key_Escape);
    QTRY_VERIFY(!opened->isVisible());
}

void TestKeyboard::commandsFromTheKeyboard_data()
{
    // A row with a menu key opens that menu first; a row with 0 sends the command key straight to
    // the window, as for F1.
    QTest::addColumn<int>("menuKey"); // with Alt; 0: none
    QTest::addColumn<int>("commandKey"); // in the menu, or on its own
    QTest::addColumn<QString>("outcome");
    QTest::newRow("Help, About") << int(Qt::Key_H) << int(Qt::Key_A) << "about box";
    QTest::newRow("Help, Hints") << int(Qt::Key_H) << int(Qt::Key_I) << "hints on";
    QTest::newRow("Help, Help") << int(Qt::Key_H) << int(Qt::Key_H) << "manual";
    QTest::newRow("F1") << 0 << int(Qt::Key_F1) << "manual";
    QTest::newRow("Simulation, On") << int(Qt::Key_S) << int(Qt::Key_O) << "simulating";
    QTest::newRow("Tools, CI-V Monitor") << int(Qt::Key_T) << int(Qt::Key_M) << "monitor";
}

void TestKeyboard::commandsFromTheKeyboard()
{
    QFETCH(int, menuKey);
    QFETCH(int, commandKey);
    QFETCH(QString, outcome);
    // A made-up data folder with an empty manual in it. Empty is enough, since FileOpener only
    // notes the address and nothing reads the file.
    QTemporaryDir data;
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("doc/vexar")));
    QFile manual(data.filePath(QStringLiteral("doc/vexar/manual.html")));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.close();
    // Set before the window is built, so that the manual is looked for in the folder above and not
    // among the machine's own files.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()));
    // Declared before the window, so the handler is still in place while the window is destroyed.
    FileOpener opener;
    ShownWindow shown;
    QVERIFY(shown.ready);

    if (menuKey != 0) {
        QTest::keyClick(&shown.window, Qt::Key(menuKey), Qt::AltModifier);
        // The letter is meant for the popup, so the popup has to be up before the letter is sent.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key(commandKey));
    } else {
        QTest::keyClick(&shown.window, Qt::Key(commandKey));
    }
    // The command has been taken when its menu is gone; only then are the outcomes read.
    QTRY_VERIFY(!QApplication::activePopupWidget());

    if (outcome == QLatin1String("about box")) {
        QTRY_VERIFY(shown.window.findChild<TfrmAbout*>());
        QVERIFY(shown.window.findChild<TfrmAbout*>()->isVisible());
    } else if (outcome == QLatin1String("hints on")) {
        QVERIFY(shown.probe.control<QAction>("mnuHints")->isChecked());
    } else if (outcome == QLatin1String("manual")) {
        // The canonical path resolves symbolic links, which the temporary folder's path may
        // contain. One entry in the list means that the manual was opened exactly once.
        QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(manual).canonicalFilePath())});
        QVERIFY(shown.recorder.messages.isEmpty());
    } else if (outcome == QLatin1String("simulating")) {
        QCOMPARE(shown.window.property("Simulation").toBool(), true);
    } else if (outcome == QLatin1String("monitor")) {
        QTRY_VERIFY(shown.window.findChild<TfrmMonitor*>());
        QVERIFY(shown.window.findChild<TfrmMonitor*>()->isVisible());
    }
    QVERIFY(shown.recorder.errors.isEmpty());
    qunsetenv("XDG_DATA_DIRS");
}

void TestKeyboard::f10OpensTheMenuBar()
{
    ShownWindow shown;
    QVERIFY(shown.ready);
    QTest::keyClick(&shown.window, Qt::Key_F10);
    // F10 opens the first menu of the bar, without any letter.
    QTRY_VERIFY(shown.probe.control<QMenu>("mnuSimulation")->isVisible());
    // On to the next menu with the arrow keys, as in a menu bar opened with the mouse.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    QTRY_VERIFY(shown.probe.control<QMenu>("mnuView")->isVisible());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

void TestKeyboard::lettersReachTheControls_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("item"); // the radio button focused in a group; empty for others
    QTest::newRow("Port") << int(Qt::Key_P) << "comboPort"
                          << "";
    QTest::newRow("Rate") << int(Qt::Key_R) << "comboRate"
                          << "";
    QTest::newRow("Addr") << int(Qt::Key_A) << "comboRadioAddr"
                          << "";
    // For the three port groups the item is the selection of a first start, which holds because
    // init has removed the stored settings.
    QTest::newRow("Parity, on its selection") << int(Qt::Key_Y) << "rgParity"
                                              << "none";
    QTest::newRow("Data, on its selection") << int(Qt::Key_D) << "rgDataBits"
                                            << "8";
    QTest::newRow("Stop, on its selection") << int(Qt::Key_O) << "rgStopBits"
                                            << "1";
    // The letter is in the group's caption, but the focus must land on the switch inside it.
    QTest::newRow("OnOff, on the switch") << int(Qt::Key_F) << "swOpen"
                                          << "";
    QTest::newRow("Sim") << int(Qt::Key_I) << "cbSim"
                         << "";
    QTest::newRow("Mode") << int(Qt::Key_E) << "rgMode"
                          << "AM";
    QTest::newRow("Frequency, on the display") << int(Qt::Key_Q) << "ledOpFreq"
                                               << "";
}

void TestKeyboard::lettersReachTheControls()
{
    QFETCH(int, key);
    QFETCH(QString, control);
    QFETCH(QString, item);
    ShownWindow shown;
    QVERIFY(shown.ready);
    // As they are once the radio is found.
    shown.probe.control<QWidget>("rgMode")->setEnabled(true);
    shown.probe.control<QWidget>("gbFreq")->setEnabled(true);
    // Starting elsewhere: a group gives the focus back to the control inside it that had it last.
    shown.probe.control<QWidget>(control == QLatin1String("comboPort") ? "comboRate" : "comboPort")->setFocus();

    QTest::keyClick(&shown.window, Qt::Key(key), Qt::AltModifier);
    // Only the expected name is passed, so any other place of the focus comes back under its own
    // name and shows in the failure.
    QTRY_COMPARE(focusedControl(shown.window, {control}), control);
    if (!item.isEmpty()) {
        // In a group the radio button itself must have the focus, and it must be the one already
        // selected: reaching a group by its letter must not change the setting.
        auto* button = qobject_cast<QRadioButton*>(QApplication::focusWidget());
        QVERIFY(button);
        QCOMPARE(button->text(), item);
        QVERIFY(button->isChecked());
    }
    QVERIFY(shown.recorder.errors.isEmpty());
}

void TestKeyboard::viewButtonsByTheirLetters()
{
    ShownWindow shown;
    QVERIFY(shown.ready);
    // S belongs to the Simulation menu, so the small view answers to M. It goes first: the large
    // view checked next is then a real change, whatever the window started with.
    QTest::keyClick(&shown.window, Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE(shown.probe.Bigerizer(), false);
    QTest::keyClick(&shown.window, Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(shown.probe.Bigerizer(), true);
}

void TestKeyboard::tabFollowsTheLayout_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("stops");
    const QStringList portGroup{"comboPort", "comboRate", "comboRadioAddr", "rgParity", "rgDataBits", "rgStopBits"};
    const QStringList onOff{"swOpen", "cbSim", "btnSmall", "btnLarge"};
    QStringList arrows;
    // Each pair of arrows is two stops. focusedControl reports both under the name of the pair, so
    // every name is entered twice.
    for (const char* pair :
         {"fregGhzud", "frequd100Meg", "frequd10Meg", "frequd1Meg", "frequp100K", "frequd10K", "freqUD1K", "frequd100"})
        arrows << QString::fromLatin1(pair) << QString::fromLatin1(pair);
    // The mode and frequency groups are disabled without a radio, and Tab passes over disabled
    // controls. That leaves 6 + 4 = 10 stops here, against 10 + 2 + 16 + 1 = 29 in the row below.
    QTest::newRow("closed: the port group, then the switch and buttons") << false << portGroup + onOff;
    QTest::newRow("radio found: then the mode, the display, its arrows and the knob")
        << true << portGroup + onOff + QStringList{"rgMode", "ledOpFreq"} + arrows + QStringList{"knobFreq"};
}

void TestKeyboard::tabFollowsTheLayout()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, stops);
    ShownWindow shown;
    QVERIFY(shown.ready);
    if (connected) {
        // Stands in for a radio that has been found, without opening a port.
        shown.probe.control<QWidget>("rgMode")->setEnabled(true);
        shown.probe.control<QWidget>("gbFreq")->setEnabled(true);
    }
    shown.probe.control<QWidget>("comboPort")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int press = 0; press < stops.size(); ++press) {
        // Noted before Tab is pressed, so the first entry is the starting control, and after the
        // last press the focus must be back on it. A stop that is not in the list is noted by its
        // own name.
        visited << focusedControl(shown.window, stops);
        // A group is one stop, on its selected item.
        if (auto* item = qobject_cast<QRadioButton*>(QApplication::focusWidget()))
            QVERIFY2(item->isChecked(), qPrintable(visited.last()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, stops);
    // Round again to the start.
    QCOMPARE(focusedControl(shown.window, stops), QStringLiteral("comboPort"));
}

// Ctrl+F brings the keyboard to the floating dock's filter; Tab goes on to the list and round
// within the dock.
void TestKeyboard::bookmarksReachedFromTheWindow()
{
    ShownWindow shown;
    QVERIFY(shown.ready);
    auto* dock = shown.probe.control<QDockWidget>("dwBookmarks");
    // The dock is hidden on a first start, so its appearance below is the work of the shortcut.
    QVERIFY(dock->isHidden());
    QCOMPARE(shown.probe.control<QAction>("mnuFindBookmark")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);

    QTRY_VERIFY(dock->isVisible());
    QVERIFY(dock->isFloating());
    // The floating dock is a window of its own. Until it is active, the focused widget is still
    // one of the receiver window's.
    QTRY_VERIFY(dock->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edBookmarkFilter"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("tvBookmarks"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab turns round inside the dock and does not leave it for the receiver window.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edBookmarkFilter"));
}

// From the filter box, Down goes into the list on the first match, and Enter tunes the match
// chosen there, else the first (here the simulated frequency: no radio).
void TestKeyboard::filterLeadsToTheList()
{
    ShownWindow shown;
    QVERIFY(shown.ready);
    // Added out of frequency order, so that the list's own order shows: Tower at 118.1, Ground at
    // 121.9, then Marine 16 at 156.8 MHz.
    auto* list = shown.window.findChild<BookmarkList*>();
    list->add({QStringLiteral("Marine 16"), 156'800'000, rmFMN, {}, {}});
    list->add({QStringLiteral("Tower"), 118'100'000, rmAM, {}, {}});
    list->add({QStringLiteral("Ground"), 121'900'000, rmAM, {}, {}});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edBookmarkFilter"));
    QWidget* filter = QApplication::focusWidget();
    auto* view = shown.probe.control<QTableView>("tvBookmarks");

    // Matches by mode: Tower and Ground are AM, and Marine 16 drops out.
    QTest::keyClicks(filter, QStringLiteral("AM"));
    QCOMPARE(view->model()->rowCount(), 2);
    QTest::keyClick(filter, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), view);
    QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("Tower")); // by frequency
    // Moves off the first match, so that Enter below can be seen to use the choice in the list and
    // not simply the first row.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("Ground"));

    // Back in the filter, Enter tunes the match chosen in the list.
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), filter);
    QTest::keyClick(filter, Qt::Key_Return);
    // In hertz, as in the bookmark: 121'900'000 is Ground, where the first match would have given
    // Tower's 118'100'000.
    QTRY_COMPARE(shown.probe.FSimFreq(), 121'900'000);

    // A filter that leaves one match: Enter tunes it.
    QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(filter, QStringLiteral("marine"));
    QTest::keyClick(filter, Qt::Key_Return);
    QTRY_COMPARE(shown.probe.FSimFreq(), 156'800'000);
    QVERIFY(shown.recorder.errors.isEmpty());
}

void TestKeyboard::escapeClosesTheToolWindows_data()
{
    // The first name is the menu command to trigger, the second the class that toolWindow looks
    // for.
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("window");
    QTest::newRow("CI-V Monitor") << QByteArray("mnuMonitor") << QByteArray("TfrmMonitor");
    QTest::newRow("Listening Log") << QByteArray("mnuListeningLog") << QByteArray("TfrmListeningLog");
    QTest::newRow("Memory Channels") << QByteArray("mnuMemories") << QByteArray("TfrmMemories");
}

void TestKeyboard::escapeClosesTheToolWindows()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, window);
    ShownWindow shown;
    QVERIFY(shown.ready);
    shown.probe.control<QAction>(command.constData())->trigger();
    QTRY_VERIFY(toolWindow(shown.window, window.constData()));
    QWidget* opened = toolWindow(shown.window, window.constData());
    QTRY_VERIFY(opened->isVisible());
    // Escape goes to the widget with the focus, so the tool window has to be the active one before
    // the key is sent.
    opened->activateWindow();
    QTRY_VERIFY(opened->isActiveWindow());
    // A window in which no control has the focus gets the key itself.
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : opened;
    // Were the focus still in the receiver window, Escape would go there and the case would say
    // nothing about the tool window.
    QVERIFY(focused == opened || opened->isAncestorOf(focused));

    QTest::keyClick(focused, Qt::Key_Escape);

    QTRY_VERIFY(!opened->isVisible());
    // Escape closes the tool window alone.
    QVERIFY(shown.window.isVisible());
    QVERIFY(shown.recorder.errors.isEmpty());
}

// Each button of the memory window has a letter of its own.
void TestKeyboard::memoryWindowLettersOnce()
{
    ShownWindow shown;
    QVERIFY(shown.ready);
    shown.probe.control<QAction>("mnuMemories")->trigger();
    QWidget* memories = toolWindow(shown.window, "TfrmMemories");
    QVERIFY(memories);
    QList<QChar> letters;
    for (auto* button : memories->findChildren<QAbstractButton*>()) {
        const QChar letter = mnemonicOf(button->text());
        // findChildren also reaches buttons inside other widgets. One without a letter cannot
        // clash with another and is passed over.
        if (letter.isNull())
            continue;
        QVERIFY2(!letters.contains(letter), qPrintable(button->text()));
        letters.append(letter);
    }
    // Guards against a loop that found no letters at all, which would pass without having compared
    // anything.
    QVERIFY(letters.contains(QLatin1Char('r')));
}

QTEST_MAIN(TestKeyboard)
#include "tst_Keyboard.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The two views, the hints, the tooltip switch, the menus and the port status lights.

#include "platform/application/HintTracker.h"
#include "platform/widgets/ElidedLabel.h"
#include "platform/widgets/Led.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/ReceiverProbe.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QToolTip>
#include <QUrl>
#include <QMenu>
#include <QTest>

// Stands in for the desktop's opener of files, so that no browser starts.
class FileOpener : public QObject
{
    Q_OBJECT

public:
    // The handler holds for the whole process and is called by the slot's name, so open must stay
    // a slot that takes a QUrl.
    FileOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Gives file URLs back to the desktop's own opener, so the replacement lasts only as long as
    // the object in the test that made it.
    ~FileOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    // Kept in order of arrival. Comparing the whole list checks the number of opened files as well
    // as which they were.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// The tests build a fresh receiver window, except the one that reads the built manual, and reach
// its controls by object name through ReceiverProbe. Qt Test runs the private slots in the order
// declared, calls init before each, and takes a slot ending in _data as the table of rows for the
// test of the same name.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void designedSize();
    void views();
    void hints_data();
    void hints();
    void hintsOffLeavePanelAlone();
    void switchingHintsOnWritesNothing();
    void tooltipSwitch();
    void menus();
    void helpOpensTheManual_data();
    void helpOpensTheManual();
    void theBuildMakesTheManual();
    void longStatusTextIsCutWithAnEllipsis();
    void statusLightsUnlitWhileClosed();

private:
    static void pointAt(QWidget* widget);
};

void TestLayout::init()
{
    // Runs before every test and every data row, so settings saved by one window cannot change the
    // next. XDG_CONFIG_HOME must point at a scratch folder, since vexar below it is deleted with
    // all its contents.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
}

void TestLayout::pointAt(QWidget* widget)
{
    // The point lies just inside the top left corner. The events are processed here so that the
    // hint has reached the status bar before the caller reads it; the window must be shown first.
    QTest::mouseMove(widget, QPoint(2, 2));
    QApplication::processEvents();
}

void TestLayout::designedSize()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(window.width(), 537);
    QCOMPARE(probe.control<QWidget>("pnlTop")->height(), 110);
    QCOMPARE(probe.control<QWidget>("pnlBottom")->height(), 145);
    QCOMPARE(probe.control<QWidget>("ledOpFreq")->size(), QSize(256, 40));
    // Panels 0 to 2 have fixed widths, 250 pixels together. Of the window's 537 that leaves at
    // most 287 for panel 3, of which only a lower bound is asked.
    const QList<int> widths{50, 150, 50};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(probe.control<QWidget>(QStringLiteral("sbReceiverPanel%1").arg(i).toLatin1().constData())->width(),
                 widths[i]);
    QVERIFY(probe.control<QWidget>("sbReceiverPanel3")->width() >= 150);
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
}

void TestLayout::views()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    auto* top = probe.control<QWidget>("pnlTop");
    auto* bottom = probe.control<QWidget>("pnlBottom");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The height the window manager adds around the window, known only once it is on screen. It is
    // compared again later to show that changing views leaves the frame as it was.
    const int frame = window.frameGeometry().height() - window.geometry().height();

    // Measured, not written as a number, because the menu bar's height depends on the style and
    // font.
    const int menuBar = probe.control<QWidget>("mnu")->height();
    auto* client = probe.control<QWidget>("clientArea");

    // Each view holds its panels and the menu bar, with nothing between or below them.
    for (int round = 0; round < 2; ++round) {
        // The second round clicks the button of the view already showing, which must change
        // nothing.
        probe.control<QAbstractButton>("btnSmall")->click();
        QApplication::processEvents();
        QVERIFY(top->isHidden());
        QCOMPARE(probe.Bigerizer(), false);
        QCOMPARE(window.height(), menuBar + 145);
        QCOMPARE(client->height(), 145);
        QCOMPARE(bottom->y(), 0);
        // QRect's bottom is the top plus the height less one: a panel of 145 at 0 ends at 144, the
        // last row of the client area.
        QCOMPARE(bottom->geometry().bottom(), client->height() - 1);
        QCOMPARE(window.width(), 537);
        QCOMPARE(window.frameGeometry().height() - window.height(), frame);
    }
    for (int round = 0; round < 2; ++round) {
        probe.control<QAbstractButton>("btnLarge")->click();
        QApplication::processEvents();
        QVERIFY(!top->isHidden());
        QCOMPARE(probe.Bigerizer(), true);
        // Coming back to the large view must restore the full height: 110 and 145 make 255, plus
        // the menu bar.
        QCOMPARE(window.height(), menuBar + 110 + 145);
        QCOMPARE(client->height(), 110 + 145);
        QCOMPARE(top->y(), 0);
        QCOMPARE(bottom->y(), 110);
        QCOMPARE(bottom->geometry().bottom(), client->height() - 1);
    }
}

void TestLayout::hints_data()
{
    // Each row gives the object name of the control pointed at and the text then expected in panel
    // 3.
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("shown");
    QTest::newRow("own hint") << QByteArray("comboRate") << "The com port baud rate (usually 9600)";
    QTest::newRow("label inside the port group") << QByteArray("lblPort") << "Setup and control port";
    QTest::newRow("label with its own hint")
        << QByteArray("lblRadioAddr") << "The address of this R7000 (default to 8)";
    QTest::newRow("status light inside its group")
        << QByteArray("ledCTS") << "Shows the current status of the port when open";
    // Most controls here show a longer text in the panel than in their tooltip: swOpen has "Open"
    // as its tip and "Start the receiver" in the panel. This one gives the same sentence in both
    // places, as tooltipSwitch also checks.
    QTest::newRow("hint without a bar is shown whole")
        << QByteArray("fregGhzud") << "Set to same as receiver GHz switch";
    QTest::newRow("no enclosing hint empties the panel") << QByteArray("btnSmall") << "";
    QTest::newRow("display") << QByteArray("ledOpFreq")
                             << "Should match the receiver display. Wheel or arrows tune a digit; double-click to type";
}

void TestLayout::hints()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, shown);
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A new window starts with hints off, so one trigger turns them on.
    probe.control<QAction>("mnuHints")->trigger();
    // Start from another control, so that the hint changes.
    pointAt(probe.control<QWidget>("swOpen"));
    // Proves that hints are arriving at all before the row's own control is tried.
    QCOMPARE(probe.panel(3), QStringLiteral("Start the receiver"));
    pointAt(probe.control<QWidget>(control.constData()));
    QCOMPARE(probe.panel(3), shown);
}

void TestLayout::hintsOffLeavePanelAlone()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // With hints off, the text from start-up must survive every control, including btnSmall, which
    // empties the panel when hints are on.
    for (const char* name : {"comboRate", "swOpen", "btnSmall", "ledOpFreq"}) {
        pointAt(probe.control<QWidget>(name));
        QCOMPARE(probe.panel(3), QStringLiteral(" Turn on Hints through HELP menu... "));
    }
    // Switched on and off again: the switch-off text, then nothing more.
    probe.control<QAction>("mnuHints")->trigger();
    // The text for switching off names the top menu, while the one from start-up names the HELP
    // menu. The difference shows which of them wrote the panel.
    probe.control<QAction>("mnuHints")->trigger();
    QCOMPARE(probe.panel(3), QStringLiteral(" Turn on Hints through top menu... "));
    pointAt(probe.control<QWidget>("comboRate"));
    QCOMPARE(probe.panel(3), QStringLiteral(" Turn on Hints through top menu... "));
}

void TestLayout::switchingHintsOnWritesNothing()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The pointer is already on comboRate when hints are switched on, so its hint counts as the
    // current one and is not written until the pointer has moved to another control.
    pointAt(probe.control<QWidget>("comboRate"));
    probe.control<QAction>("mnuHints")->trigger();
    QCOMPARE(probe.panel(3), QStringLiteral(" Turn on Hints through HELP menu... "));
    // The same control again is no change of hint.
    pointAt(probe.control<QWidget>("comboRate"));
    QCOMPARE(probe.panel(3), QStringLiteral(" Turn on Hints through HELP menu... "));
    pointAt(probe.control<QWidget>("comboPort"));
    QCOMPARE(probe.panel(3), QStringLiteral("Select Serial port for radio"));
}

void TestLayout::tooltipSwitch()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    // Reads the tooltip property directly, so the window need not be shown nor the pointer moved.
    auto tip = [&probe](const char* name) { return probe.control<QWidget>(name)->toolTip(); };
    QCOMPARE(tip("swOpen"), QString());

    probe.control<QAction>("mnuHints")->trigger();
    QCOMPARE(tip("swOpen"), QStringLiteral("Open"));
    QCOMPARE(tip("cbSim"), QStringLiteral("Sim"));
    QCOMPARE(tip("rgMode"), QStringLiteral("OpMode"));
    QCOMPARE(tip("ledOpFreq"), QStringLiteral("Freq: wheel or arrows to tune a digit; double-click to type"));
    QCOMPARE(tip("edFrequency"),
             QStringLiteral("Type a frequency: 145.5, 433.92 MHz, 27500k, 1.2G; Enter tunes, Esc cancels"));
    QCOMPARE(tip("fregGhzud"), QStringLiteral("Set to same as receiver GHz switch"));
    // The top panel's controls show their hints in the status bar only.
    QCOMPARE(tip("comboPort"), QString());
    QCOMPARE(tip("gbPort"), QString());

    // The second trigger must take the tips away again, not just stop them from appearing.
    probe.control<QAction>("mnuHints")->trigger();
    QCOMPARE(tip("swOpen"), QString());
    QCOMPARE(tip("rgMode"), QString());
}

void TestLayout::menus()
{
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(probe.control<QMenu>("mnuSimulation")->defaultAction(), probe.control<QAction>("mnuSimOff"));
    QCOMPARE(probe.control<QMenu>("mnuHelp")->defaultAction(), probe.control<QAction>("mnuHints"));
    QVERIFY(probe.control<QAction>("mnuSimOff")->isChecked());
    // The hint tests rely on this start: their first trigger of mnuHints is taken to switch hints
    // on.
    QVERIFY(!probe.control<QAction>("mnuHints")->isChecked());

}

void TestLayout::helpOpensTheManual_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("manual installed") << true;
    QTest::newRow("no manual") << false;
}

void TestLayout::helpOpensTheManual()
{
    QFETCH(bool, installed);
    QTemporaryDir data;
    const QString manual = data.filePath(QStringLiteral("doc/vexar/manual.html"));
    // An empty file is enough, since only its path is compared. Leaving the block closes it.
    if (installed) {
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("doc/vexar")));
        QFile file(manual);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Points the search for shared data at the temporary folder, so that a manual installed on the
    // machine's shared paths does not decide the result.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()));
    FileOpener opener;
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);

    probe.control<QAction>("Help1")->trigger();
    // Done before the checks, because a failing QVERIFY returns at once and would leave the
    // variable set for later tests.
    qunsetenv("XDG_DATA_DIRS");
    QVERIFY(recorder.errors.isEmpty());
    if (installed) {
        // The canonical path is used because the temporary folder may be reached through a
        // symbolic link, which would make equal files compare as different.
        QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(manual).canonicalFilePath())});
        QVERIFY(recorder.messages.isEmpty());
        return;
    }
    // Without it the operator is told where help is, and no address that reaches nobody.
    QVERIFY(opener.opened.isEmpty());
    QCOMPARE(recorder.messages, QStringList{QStringLiteral("Help available from the manual page: man vexar")});
}

void TestLayout::theBuildMakesTheManual()
{
    // The README, as HTML, where the program looks for it in the build tree.
    QFile manual(QStringLiteral(VEXAR_BUILT_MANUAL));
    // The path comes from a macro set by the build, and is printed if the file cannot be opened.
    QVERIFY2(manual.open(QIODevice::ReadOnly), qPrintable(manual.fileName()));
    const QString html = QString::fromUtf8(manual.readAll());
    QVERIFY(html.contains(QLatin1String("<html")));
    QVERIFY(html.contains(QLatin1String("Connecting a real radio on Linux")));
    QVERIFY(html.contains(QLatin1String("docs/screenshots/vexar-large.png")));
    // The link in the page is relative, so the picture must lie in the same place below the
    // manual's own folder.
    QVERIFY(QFileInfo::exists(QFileInfo(manual).dir().filePath(QStringLiteral("docs/screenshots/vexar-large.png"))));
}

void TestLayout::longStatusTextIsCutWithAnEllipsis()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    probe.control<QAction>("mnuHints")->trigger();
    pointAt(probe.control<QWidget>("swOpen"));
    pointAt(probe.control<QWidget>("rgMode"));
    const QString hint = QStringLiteral("Select the operating mode.  AM for use with a spectrum analyzer  on the audio");
    // The probe still gives the full hint, while the label draws a shortened one; the two are
    // checked separately.
    QCOMPARE(probe.panel(3), hint);
    auto* panel = probe.control<ElidedLabel>("sbReceiverPanel3");
    QVERIFY(panel->isElided());
    // The ellipsis is a single character, so chopping one character below leaves just the part
    // taken from the hint.
    QVERIFY(panel->shownText().endsWith(QChar(0x2026)));
    // Cut between words where it can be: never mid-word with nothing to show it.
    QVERIFY(hint.startsWith(panel->shownText().chopped(1)));
    // Clears any earlier tip, so that the one found below comes from this request. The event is
    // sent directly to avoid waiting for the hover delay.
    QToolTip::hideText();
    QHelpEvent ask(QEvent::ToolTip, QPoint(4, 4), panel->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(panel, &ask);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), hint);
}

void TestLayout::statusLightsUnlitWhileClosed()
{
    VirtualRadio line;
    if (!line.isValid())
        QSKIP("no pseudo-terminal");
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    const QList<Led*> lights = probe.control<QWidget>("gbPortStatus")->findChildren<Led*>();
    // Without this count, an empty list would pass the checks for no lit lights.
    QCOMPARE(lights.size(), 9);
    auto litCount = [&lights] {
        return std::count_if(lights.begin(), lights.end(), [](Led* l) { return l->isLit(); });
    };
    QCOMPARE(litCount(), 0);

    auto* ports = probe.control<QComboBox>("comboPort");
    // The pseudo-terminal must already be in the list: findText gives -1 for a missing name, and
    // that would clear the selection.
    ports->setCurrentIndex(ports->findText(line.portName()));
    probe.control<QAbstractButton>("swOpen")->click();
    QVERIFY(probe.FOpen());
    // Monitoring a pseudo-terminal, which has no modem lines, raises no error.
    QVERIFY(recorder.errors.isEmpty());
    // The same button closes the port again.
    probe.control<QAbstractButton>("swOpen")->click();
    QCOMPARE(litCount(), 0);
    // Gives a late status update time to arrive. The lights must be dark right after closing and
    // still be dark 200 ms later.
    QTest::qWait(200);
    QCOMPARE(litCount(), 0);
}

// Supplies main with a QApplication. The moc file is included because classes with Q_OBJECT are
// defined in this source file.
QTEST_MAIN(TestLayout)
#include "tst_Layout.moc"

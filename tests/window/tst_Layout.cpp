// SPDX-License-Identifier: GPL-3.0-or-later
// The two views, the hints, the tooltip switch, the menus and the port status lights.

#include "platform/application/HintTracker.h"
#include "platform/widgets/Led.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/ReceiverProbe.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QTest>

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
    void statusLightsUnlitWhileClosed();

private:
    static void pointAt(QWidget* widget);
};

void TestLayout::init()
{
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
}

void TestLayout::pointAt(QWidget* widget)
{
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
    const QList<int> widths{50, 150, 50};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(probe.control<QWidget>(QStringLiteral("sbReceiverPanel%1").arg(i).toLatin1().constData())->width(),
                 widths[i]);
    QVERIFY(probe.control<QWidget>("sbReceiverPanel3")->width() >= 150);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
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
    const int frame = window.frameGeometry().height() - window.geometry().height();

    for (int round = 0; round < 2; ++round) {
        probe.control<QAbstractButton>("btnSmall")->click();
        QApplication::processEvents();
        QVERIFY(top->isHidden());
        QCOMPARE(probe.Bigerizer(), false);
        // Measured from the hidden top panel: 110 + 90, not the bottom panel's 145 + 90.
        QCOMPARE(window.height() + frame, 200);
        QCOMPARE(bottom->y(), 0);
        QCOMPARE(window.width(), 537);
    }
    for (int round = 0; round < 2; ++round) {
        probe.control<QAbstractButton>("btnLarge")->click();
        QApplication::processEvents();
        QVERIFY(!top->isHidden());
        QCOMPARE(probe.Bigerizer(), true);
        QCOMPARE(window.height() + frame, 110 + 145 + 50);
        QCOMPARE(top->y(), 0);
        QCOMPARE(bottom->geometry().bottom(), bottom->parentWidget()->height() - 1);
    }
}

void TestLayout::hints_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("shown");
    QTest::newRow("own hint") << QByteArray("comboRate") << "The com port baud rate (usually 9600)";
    QTest::newRow("label inside the port group") << QByteArray("lblPort") << "Setup and control port";
    QTest::newRow("label with its own hint")
        << QByteArray("lblRadioAddr") << "The address of this R7000 (default to 8)";
    QTest::newRow("status light inside its group")
        << QByteArray("ledCTS") << "Shows the current status of the port when open";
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
    probe.control<QAction>("mnuHints")->trigger();
    // Start from another control, so that the hint changes.
    pointAt(probe.control<QWidget>("swOpen"));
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
    for (const char* name : {"comboRate", "swOpen", "btnSmall", "ledOpFreq"}) {
        pointAt(probe.control<QWidget>(name));
        QCOMPARE(probe.panel(3), QStringLiteral(" Turn on Hints through HELP menu... "));
    }
    // Switched on and off again: the switch-off text, then nothing more.
    probe.control<QAction>("mnuHints")->trigger();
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
    QVERIFY(!probe.control<QAction>("mnuHints")->isChecked());

    probe.control<QAction>("Help1")->trigger();
    QCOMPARE(recorder.messages.size(), 1);
    QVERIFY(recorder.messages.first().startsWith(QLatin1String("Help available from ")));
    QVERIFY(recorder.messages.first().contains(QLatin1Char('@')));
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
    QCOMPARE(lights.size(), 9);
    auto litCount = [&lights] {
        return std::count_if(lights.begin(), lights.end(), [](Led* l) { return l->isLit(); });
    };
    QCOMPARE(litCount(), 0);

    auto* ports = probe.control<QComboBox>("comboPort");
    ports->setCurrentIndex(ports->findText(line.portName()));
    probe.control<QAbstractButton>("swOpen")->click();
    QVERIFY(probe.FOpen());
    // Monitoring a pseudo-terminal, which has no modem lines, raises no error.
    QVERIFY(recorder.errors.isEmpty());
    probe.control<QAbstractButton>("swOpen")->click();
    QCOMPARE(litCount(), 0);
    QTest::qWait(200);
    QCOMPARE(litCount(), 0);
}

QTEST_MAIN(TestLayout)
#include "tst_Layout.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver window as the program creates it, without a radio.

#include "platform/serial/ComPort.h"
#include "platform/serial/DataPacket.h"
#include "platform/widgets/DotMatrixDisplay.h"
#include "platform/widgets/RadioGroup.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/ReceiverProbe.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Drives the receiver window through its properties, child objects and a probe into its inner
// state, and needs no serial device. The cases begin from wiped settings and build their own
// window, which is not shown and whose port stays closed. That closed port is the detector: a
// frame sent by mistake would raise the not-open error, so sending is checked by whether that
// error turns up. The display cases set the held frequency, start the refresh timer by hand and
// wait for the text to follow.
class TestReceiverWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstRunState();
    // Qt Test pairs a _data slot with the slot of the same name and runs that slot once for each
    // row.
    void namedObjects_data();
    void namedObjects();
    void matcherTimeouts_data();
    void matcherTimeouts();
    void properties();
    void writingModeSendsNothing();
    void sendModeWhileSimulatingChangesNothing();
    void sendFrequencyWhileNotReadySendsNothing();
    void handlerErrorIsShownAndWindowGoesOn();
    void refreshShowsFrequency();
    void displayRepaintsOnlyOnChange();
};

// Runs before each test function and each data row. XDG_CONFIG_HOME has to point at a throwaway
// folder, since the vexar directory below it is deleted with all its content.
void TestReceiverWindow::init()
{
    // Every case starts as a first run.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
}

void TestReceiverWindow::firstRunState()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(probe.FFreq(), 1'420'000'000);
    QCOMPARE(probe.FSimFreq(), 1'420'000'000);
    QCOMPARE(probe.swGHz(), false);
    QCOMPARE(probe.Bigerizer(), true);
    QCOMPARE(probe.FMode(), rmAM);
    QCOMPARE(probe.FOpen(), false);
    QCOMPARE(probe.FSimulation(), false);
    QCOMPARE(probe.SetRadio(), QByteArray());
    QCOMPARE(window.property("Ready").toBool(), false);
    // The comparison is exact, so the three leading spaces count, as do the spaces around the hint
    // in panel 3.
    QCOMPARE(window.windowTitle(), QStringLiteral("   Vexar"));
    QCOMPARE(probe.display(), QStringLiteral("Off"));
    QCOMPARE(probe.panel(0), QStringLiteral("Mode:"));
    QCOMPARE(probe.panel(1), QStringLiteral("Off"));
    QCOMPARE(probe.panel(2), QStringLiteral("Status:"));
    QCOMPARE(probe.panel(3), QStringLiteral(" Turn on Hints through HELP menu... "));
    QVERIFY(!probe.control<QGroupBox>("gbFreq")->isEnabled());
    QVERIFY(!probe.control<RadioGroup>("rgMode")->isEnabled());
    QCOMPARE(probe.control<RadioGroup>("rgMode")->itemIndex(), 0);
    // The refresh timer stands still in a fresh window, which is why the display cases start it
    // themselves.
    QVERIFY(!probe.tmrRefresh()->isActive());
    QVERIFY(!probe.control<QTimer>("tmrTimeOut")->isActive());
    // displayRepaintsOnlyOnChange relies on this interval: its wait has to span several refreshes.
    QCOMPARE(probe.control<QTimer>("tmrRefresh")->interval(), 100);
    QCOMPARE(probe.control<QTimer>("tmrTimeOut")->interval(), 500);
    QVERIFY(!probe.pdComPort()->isOpen());
    QCOMPARE(probe.pdComPort()->comNumber(), 4);
    QCOMPARE(probe.pdComPort()->baud(), 9600);
}

void TestReceiverWindow::namedObjects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    const QList<std::pair<const char*, const char*>> objects = {
        {"pnlTop", "QFrame"},
        {"pnlBottom", "QFrame"},
        {"gbPort", "QGroupBox"},
        {"comboPort", "QComboBox"},
        {"lblPort", "QLabel"},
        {"comboRate", "QComboBox"},
        {"lblRate", "QLabel"},
        {"comboRadioAddr", "QComboBox"},
        {"lblRadioAddr", "QLabel"},
        {"rgParity", "RadioGroup"},
        {"rgDataBits", "RadioGroup"},
        {"rgStopBits", "RadioGroup"},
        {"gbPortStatus", "QGroupBox"},
        {"gbR7000", "QGroupBox"},
        {"gbOnOff", "QGroupBox"},
        {"swOpen", "RockerSwitch"},
        {"ledOpen", "Led"},
        {"cbSim", "QCheckBox"},
        {"lblSim", "QLabel"},
        {"btnSmall", "QPushButton"},
        {"btnLarge", "QPushButton"},
        {"rgMode", "RadioGroup"},
        {"gbFreq", "QGroupBox"},
        {"ledOpFreq", "DotMatrixDisplay"},
        {"knobFreq", "Knob"},
        {"fregGhzud", "ArrowPair"},
        {"frequd100Meg", "ArrowPair"},
        {"frequd10Meg", "ArrowPair"},
        {"frequd1Meg", "ArrowPair"},
        {"frequp100K", "ArrowPair"},
        {"frequd10K", "ArrowPair"},
        {"freqUD1K", "ArrowPair"},
        {"frequd100", "ArrowPair"},
        {"sbReceiver", "QFrame"},
        {"ledDCD", "Led"},
        {"ledDTR", "Led"},
        {"ledDSR", "Led"},
        {"ledRTS", "Led"},
        {"ledCTS", "Led"},
        {"ledTx", "Led"},
        {"ledRx", "Led"},
        {"ledBK", "Led"},
        {"ledErr", "Led"},
        {"mnu", "QMenuBar"},
        {"mnuSimulation", "QMenu"},
        {"mnuHelp", "QMenu"},
        {"mnuSimOff", "QAction"},
        {"mnuSimOn", "QAction"},
        {"Help1", "QAction"},
        {"mnuHints", "QAction"},
        {"mnuAbout", "QAction"},
        {"pdComPort", "ComPort"},
        {"pdGetFreq", "DataPacket"},
        {"pdGetFreqTx", "DataPacket"},
        {"pdGetMode", "DataPacket"},
        {"pdGetModeTx", "DataPacket"},
        {"ledPort", "StatusLightController"},
        {"tmrRefresh", "QTimer"},
        {"tmrTimeOut", "QTimer"},
    };
    // The row takes the object's name, so a failure report says which object is missing or of the
    // wrong class.
    for (const auto& [name, className] : objects)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(className);
}

void TestReceiverWindow::namedObjects()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    TfrmReceiver window;
    QCOMPARE(window.objectName(), QStringLiteral("frmReceiver"));
    // The search goes through all levels of children, so an object may move to another parent
    // without breaking the case, but its name must stay unique in the whole window.
    const QList<QObject*> found = window.findChildren<QObject*>(name);
    // A failed comparison leaves the function, so first() below is not reached with an empty list.
    QCOMPARE(found.size(), 1);
    // inherits() also accepts subclasses: a row saying QFrame passes for a class derived from it.
    // On failure the message gives the real class.
    QVERIFY2(found.first()->inherits(className.toLatin1().constData()), found.first()->metaObject()->className());
}

void TestReceiverWindow::matcherTimeouts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("timeoutMs");
    // Ticks of 55 ms: five for the broadcasts, whose frames come in one burst; the replies' 2184
    // amount to two minutes, in effect none.
    QTest::newRow("pdGetFreqTx") << QStringLiteral("pdGetFreqTx") << 275;
    QTest::newRow("pdGetModeTx") << QStringLiteral("pdGetModeTx") << 275;
    // 2184 ticks x 55 ms = 120'120 ms, against 5 x 55 = 275 ms for the broadcasts.
    QTest::newRow("pdGetFreq") << QStringLiteral("pdGetFreq") << 120'120;
    QTest::newRow("pdGetMode") << QStringLiteral("pdGetMode") << 120'120;
}

void TestReceiverWindow::matcherTimeouts()
{
    QFETCH(QString, name);
    QFETCH(int, timeoutMs);
    TfrmReceiver window;
    // findChild gives null when the name is absent or belongs to another type, so the check below
    // must come before the pointer is used.
    const auto* matcher = window.findChild<DataPacket*>(name);
    QVERIFY(matcher);
    QCOMPARE(matcher->timeoutMs(), timeoutMs);
}

void TestReceiverWindow::properties()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    const QMetaObject* meta = window.metaObject();
    for (const char* name : {"Ready", "Frequency", "Simulation", "Mode"})
        QVERIFY2(meta->indexOfProperty(name) >= 0, name);
    // The types must match exactly. An int property would fail here, although QVariant would
    // convert its value without complaint.
    QCOMPARE(meta->property(meta->indexOfProperty("Frequency")).metaType(), QMetaType::fromType<qint64>());
    QCOMPARE(meta->property(meta->indexOfProperty("Mode")).metaType(), QMetaType::fromType<TReceiverMode>());

    // setProperty returns true only for a declared property. With an undeclared name it adds a
    // dynamic one and returns false, so the result is worth checking.
    QVERIFY(window.setProperty("Simulation", true));
    QCOMPARE(probe.FSimulation(), true);
    // Simulation alone makes the window ready, with the port still closed; switching it off takes
    // that back.
    QCOMPARE(window.property("Ready").toBool(), true);
    QCOMPARE(window.property("Simulation").toBool(), true);
    QVERIFY(window.setProperty("Simulation", false));
    QCOMPARE(window.property("Ready").toBool(), false);
}

void TestReceiverWindow::writingModeSendsNothing()
{
    // Declared before the window and so destroyed after it.
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    // The port is closed: a frame sent would raise the not-open error.
    QVERIFY(window.setProperty("Mode", QVariant::fromValue(rmFMN)));
    // Writing the property changes the mode held but leaves the radio group on its first item.
    QCOMPARE(probe.FMode(), rmFMN);
    QCOMPARE(probe.control<RadioGroup>("rgMode")->itemIndex(), 0);
    QVERIFY(recorder.errors.isEmpty());

    // Reading it while simulating sends nothing either and gives the mode held.
    window.SetSimulation(true);
    QCOMPARE(window.GetMode(), rmFMN);
}

void TestReceiverWindow::sendModeWhileSimulatingChangesNothing()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.SetSimulation(true);
    for (TReceiverMode mode : {rmAM, rmFMW, rmFMN, rmSSB, rmCW, rmLSB, rmUSB, rmPowerOff}) {
        probe.SendMode(mode);
        // Checked after every mode, so that a change undone by a later one cannot slip through.
        QCOMPARE(probe.FMode(), rmAM);
        QCOMPARE(probe.control<RadioGroup>("rgMode")->itemIndex(), 0);
    }
    // Power-off is never sent, simulating or not.
    window.SetSimulation(false);
    probe.SendMode(rmPowerOff);
    QCOMPARE(probe.FMode(), rmAM);
}

// The probe calls the method directly, so an exception would reach the test itself. The values
// cover positive, negative and zero input.
void TestReceiverWindow::sendFrequencyWhileNotReadySendsNothing()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    // Neither a frame on the closed port (its not-open error) nor a conversion error.
    for (qint32 units : {1234567, 250000, -5000000, 0})
        QVERIFY_THROWS_NO_EXCEPTION(probe.SendFrequency(units));
}

void TestReceiverWindow::handlerErrorIsShownAndWindowGoesOn()
{
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    // A mode chosen on a closed port: the frame cannot go out, the error reaches the display.
    auto* rgMode = probe.control<RadioGroup>("rgMode");
    // The group is disabled on a first run; enabling it by hand allows a choice without opening
    // the port.
    rgMode->setEnabled(true);
    rgMode->setItemIndex(2);
    // There is no wait: the error must be recorded by the time setItemIndex returns.
    QCOMPARE(recorder.errors.size(), 1);
    QVERIFY2(recorder.errors.first().contains(QLatin1String("not open")), qPrintable(recorder.errors.first()));
    // The failed send leaves the mode held as it was.
    QCOMPARE(probe.FMode(), rmAM);

    // A second choice must raise its own error, which shows that the first did not stop the
    // handler from working.
    rgMode->setItemIndex(1);
    QCOMPARE(recorder.errors.size(), 2);
}

void TestReceiverWindow::refreshShowsFrequency()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    probe.setFFreq(145'500'000);
    probe.tmrRefresh()->start();
    // 145'500'000 Hz reads as 0 for the gigahertz digit, 145 MHz, 500 kHz and one digit of 100 Hz.
    // QTRY_COMPARE runs the event loop until the timer has refreshed the text.
    QTRY_COMPARE(probe.display(), QStringLiteral("0145.500.0"));
    probe.setSwGHz(true);
    // The switch alone turns the leading digit to 1; the frequency held is the same.
    QTRY_COMPARE(probe.display(), QStringLiteral("1145.500.0"));
    probe.setFFreq(0);
    QTRY_COMPARE(probe.display(), QStringLiteral("Zero Boss"));
    probe.ShowFrequency(5'000'000);
    // Ten characters: four digits, a dot, three digits, a dot and one digit.
    QCOMPARE(probe.display().size(), 10);
}

void TestReceiverWindow::displayRepaintsOnlyOnChange()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    auto* display = probe.control<DotMatrixDisplay>("ledOpFreq");
    probe.setFFreq(50'000'000);
    probe.tmrRefresh()->start();
    // The first text must have arrived before the spy is made, or its change would be counted too.
    QTRY_COMPARE(probe.display(), QStringLiteral("0050.000.0"));
    // Standing still, the refresh changes no text: no change signal, so nothing to redraw.
    QSignalSpy changes(display, &DotMatrixDisplay::textChanged);
    // At 100 ms a refresh, 450 ms leaves room for about four of them.
    QTest::qWait(450);
    QCOMPARE(changes.size(), 0);
    probe.setFFreq(51'000'000);
    QTRY_COMPARE(changes.size(), 1);
}

// Creates the application object that widgets need before a window is built. The moc include
// follows because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestReceiverWindow)
#include "tst_ReceiverWindow.moc"

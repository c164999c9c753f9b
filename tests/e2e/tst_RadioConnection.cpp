// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the radio, following it and closing, against the virtual receiver on a pseudo-terminal.

#include "tests/e2e/ConnectedWindow.h"

#include "platform/registry/Registry.h"
#include "platform/registry/SerialPortMap.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/DataPacket.h"
#include "platform/widgets/ArrowPair.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/RadioGroup.h"

#include <QGroupBox>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <ctime>

namespace {

// The receiver at address 0x08 is asked for its frequency by command 03: FE FE opens the frame, 08
// is the radio addressed, 01 the sender, FD the end. With another address only the third byte
// differs, as the FEFE10... request in addressSixteen shows.
const QByteArray ReadFrequencyAt08 = QByteArray::fromHex("FEFE080103FD");

} // namespace

// Each test builds its own RadioAndWindow, a window wired to a virtual receiver in the same
// process, so no state passes between tests. Flicking the switch runs the whole search in a nested
// event loop and returns only when the search has succeeded or failed; that is why results are
// checked directly after it, and why anything meant to happen during a search is set up before it.
// What the radio sends afterwards arrives through the event loop, so those checks poll with QTRY.
// QtTest runs the private slots in order of declaration and takes rows from the slot of the same
// name ending in _data.
class TestRadioConnection : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before the other slots, and a skip here skips them all, so a system
    // without pseudo-terminals reports the reason once instead of failing every test.
    void initTestCase();
    void searchFindsRadio();
    void silentRadio();
    void addressSixteen_data();
    void addressSixteen();
    void frequencyBroadcastCompletesSearch();
    void cutBroadcastIsDropped_data();
    void cutBroadcastIsDropped();
    void modeBroadcastSelectsModeAndEchoesIt();
    void modeBroadcastWhileSimulating();
    void propertiesAnnounceChanges();
    void sendModeFrames();
    void oversizedAndOutOfRangeFramesIgnored();
    void closingWhileConnected();
    void writingReadyTwiceDoesNothing();
    void portThatDoesNotExist();
    void portEntryThatIsNoNumber();
    void portHeldByAnotherOpener();
    void deviceVanishesWhileConnected_data();
    void deviceVanishesWhileConnected();
    void noAddressSelected();
    void switchFlickedDuringSearch();
    void windowClosedDuringSearch();
};

void TestRadioConnection::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

// The radio is tuned before the switch is flicked, so the frequency found must be the radio's own.
// The display counts in hundreds of hertz: 145,500,000 Hz shows as 0145.500.0.
void TestRadioConnection::searchFindsRadio()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'500'000);
    rig.line.radio.clearLog();
    rig.flickSwitch();

    ReceiverProbe& p = *rig.probe;
    QCOMPARE(p.FOpen(), true);
    QCOMPARE(rig.window->property("Ready").toBool(), true);
    QCOMPARE(p.FFreq(), 145'500'000);
    QCOMPARE(p.panel(1), QStringLiteral("Found Radio"));
    QCOMPARE(p.panel(3), QStringLiteral("Radio Ready"));
    QCOMPARE(p.display(), QStringLiteral("0145.500.0"));
    QVERIFY(p.control<QAbstractButton>("swOpen")->isChecked());
    QVERIFY(p.control<Led>("ledOpen")->isLit());
    QCOMPARE(p.control<Led>("ledOpen")->litColor(), QColor(0, 255, 0));
    QVERIFY(!p.control<QGroupBox>("gbPort")->isEnabled());
    QVERIFY(p.control<QGroupBox>("gbFreq")->isEnabled());
    QVERIFY(p.control<RadioGroup>("rgMode")->isEnabled());
    QVERIFY(p.tmrRefresh()->isActive());
    QVERIFY(p.control<DataPacket>("pdGetMode")->isEnabled());
    QVERIFY(rig.recorder.messages.isEmpty());
    QVERIFY(rig.recorder.errors.isEmpty());
    // Two read-frequency frames for the query, one for the second wait; found, the mode is
    // asked once.
    QTRY_COMPARE(hexAll(rig.line.framesSent()),
                 QList<QByteArray>(3, hex(ReadFrequencyAt08)) + QList<QByteArray>{hex(QByteArray::fromHex("FEFE080104FD"))});

    // The radio's own tuning reaches the display through the broadcast and the refresh.
    rig.line.radio.tune(430'125'000);
    // The display is redrawn by the refresh timer and not by the broadcast itself, so the new text
    // has to be polled for.
    QTRY_COMPARE(p.display(), QStringLiteral("0430.125.0"));
}

// Both the outcome and the pace of a failed search are pinned: three unanswered requests, two
// waits, and every control back in its closed state.
void TestRadioConnection::silentRadio()
{
    RadioAndWindow rig;
    rig.line.radio.setSilent(true);
    QElapsedTimer clock;
    clock.start();
    const qint64 start = rig.line.elapsedMs();
    // std::clock counts the processor time of the whole process, which includes the virtual radio.
    // Measured against the wall clock, it tells a sleeping wait from a busy loop: of about 1000 ms
    // elapsed, less than 500 ms may be spent computing.
    const std::clock_t cpuBefore = std::clock();
    rig.flickSwitch();
    const qint64 took = clock.elapsed();
    const double cpuMs = double(std::clock() - cpuBefore) * 1000 / CLOCKS_PER_SEC;

    ReceiverProbe& p = *rig.probe;
    QCOMPARE(p.display(), QStringLiteral("NoReceiver"));
    QCOMPARE(p.panel(3), QStringLiteral("Rcvr not found chk power & port settings"));
    QCOMPARE(p.FOpen(), false);
    QVERIFY(!p.pdComPort()->isOpen());
    QVERIFY(!p.control<QAbstractButton>("swOpen")->isChecked());
    QVERIFY(p.control<QGroupBox>("gbPort")->isEnabled());
    QVERIFY(!p.control<QGroupBox>("gbFreq")->isEnabled());
    QVERIFY(!p.control<RadioGroup>("rgMode")->isEnabled());
    // Two waits of half a second each, spent asleep in the event loop rather than spinning.
    QVERIFY2(took >= 950 && took < 3000, qPrintable(QString::number(took)));
    QVERIFY2(cpuMs < took / 2.0, qPrintable(QStringLiteral("%1 ms of CPU in %2 ms").arg(cpuMs).arg(took)));

    QTRY_COMPARE(rig.line.framesSent().size(), 3);
    QCOMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>(3, hex(ReadFrequencyAt08)));
    const QList<qint64> at = rig.line.frameTimesMs();
    QVERIFY2(at[1] - at[0] < 200, "the query's two frames go back to back");
    // The third request goes out only after the first half-second wait. The lower bound leaves 50
    // ms for timer tolerance, the upper one leaves room for a loaded machine.
    QVERIFY2(at[2] - at[1] >= 450 && at[2] - at[1] < 1500, qPrintable(QString::number(at[2] - at[1])));
    QVERIFY(at[0] - start < 500);
}

void TestRadioConnection::addressSixteen_data()
{
    QTest::addColumn<bool>("broadcast");
    QTest::newRow("replies from 0x10 match nothing") << false;
    QTest::newRow("a broadcast from 0x08 in the second wait") << true;
}

// The address chosen in the window decides where requests go, but replies are matched against
// 0x08. A radio at 0x10 therefore hears the requests and its answers find nothing, while a
// broadcast from 0x08 completes the search.
void TestRadioConnection::addressSixteen()
{
    QFETCH(bool, broadcast);
    RadioAndWindow rig;
    // Entry 3 of the address list is 0x10, as the third byte of the expected request shows.
    rig.probe->control<QComboBox>("comboRadioAddr")->setCurrentIndex(3);
    rig.line.radio.setAddress(0x10);
    if (broadcast) {
        // The handler runs for each frame the radio hears, so the count limits it to the third
        // request, the one that starts the second wait. It must be connected before the switch is
        // flicked, because the search is over when that call returns.
        connect(&rig.line.radio, &VirtualR7000::frameHeard, &rig.line, [&rig](const QByteArray&) {
            if (rig.line.framesSent().size() == 3)
                rig.line.radio.injectRaw(QByteArray::fromHex("FEFE00080000005012"
                                                             "02FD"));
        });
    }
    rig.flickSwitch();

    const QByteArray request = QByteArray::fromHex("FEFE100103FD");
    // Only the first three frames are compared, since a search that succeeds goes on to send a
    // mode request.
    QCOMPARE(hexAll(rig.line.framesSent().mid(0, 3)), QList<QByteArray>(3, hex(request)));
    QCOMPARE(rig.probe->FOpen(), broadcast);
    if (broadcast) {
        // The data bytes 00 00 50 12 02 hold two decimal digits each, lowest pair first: read
        // backwards, 02 12 50 00 00 is 212,500,000 Hz.
        QCOMPARE(rig.probe->FFreq(), 212'500'000);
        // Being found by a broadcast from 0x08 does not change the address: later frames still go
        // to 0x10.
        QCOMPARE(rig.probe->SetRadio(), QByteArray::fromHex("FEFE1001"));
    } else {
        QCOMPARE(rig.probe->display(), QStringLiteral("NoReceiver"));
    }
}

// A silent radio leaves requests unanswered but can still broadcast, so success here can only come
// from the broadcast. Its data 00 00 50 42 01, read backwards, is 142,500,000 Hz.
void TestRadioConnection::frequencyBroadcastCompletesSearch()
{
    RadioAndWindow rig;
    rig.line.radio.setSilent(true);
    connect(&rig.line.radio, &VirtualR7000::frameHeard, &rig.line, [&rig](const QByteArray&) {
        if (rig.line.framesSent().size() == 3)
            rig.line.radio.sendBroadcast(0x00, QByteArray::fromHex("0000504201"));
    });
    rig.flickSwitch();
    QCOMPARE(rig.probe->FOpen(), true);
    QCOMPARE(rig.probe->FFreq(), 142'500'000);
    // Found by its broadcast, the silent radio then leaves the mode request unanswered.
    QTRY_COMPARE(rig.probe->panel(1), QStringLiteral("No Answer"));
}

void TestRadioConnection::cutBroadcastIsDropped_data()
{
    QTest::addColumn<int>("pauseMs");
    // Past the broadcasts' 275 ms: the matcher gives the cut frame up before anything follows.
    QTest::newRow("the line quiet after the cut") << 600;
    // Within it: the cut frame runs on into the whole one.
    QTest::newRow("a whole broadcast right behind it") << 0;
}

// A broadcast cut off without its end byte is dropped; the radio is followed again from the next
// whole broadcast, without a new search.
void TestRadioConnection::cutBroadcastIsDropped()
{
    QFETCH(int, pauseMs);
    RadioAndWindow rig;
    rig.line.radio.tune(145'000'000);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    DataPacket* pdGetFreqTx = rig.probe->pdGetFreqTx();

    // Preamble, addresses, command and two data bytes, with no FD to end the frame.
    rig.line.radio.injectRaw(QByteArray::fromHex("FEFE0008000000"));
    QTest::qWait(pauseMs);
    // The data reads backwards as 01 16 00 00 00, or 116,000,000 Hz. That differs from the 145 MHz
    // tuned before, so the comparison cannot pass on the old value.
    rig.line.radio.sendBroadcast(0x00, QByteArray::fromHex("0000001601"));
    QTRY_COMPARE(rig.probe->FFreq(), 116'000'000);
    // The matcher has to be enabled again after the dropped frame, or later tuning at the radio
    // would go unnoticed; the tune to 433.92 MHz then proves it at work.
    QVERIFY(pdGetFreqTx->isEnabled());
    rig.line.radio.tune(433'920'000);
    QTRY_COMPARE(rig.probe->FFreq(), 433'920'000);
    QVERIFY(rig.recorder.errors.isEmpty());
}

// A mode broadcast is answered with a set-mode frame (command 06) carrying the same two bytes.
// When it also moves the selection in the mode group, that change sends the frame a second time.
void TestRadioConnection::modeBroadcastSelectsModeAndEchoesIt()
{
    RadioAndWindow rig;
    // Starting from AM makes the FMN broadcast a real change of selection, which the count of two
    // frames depends on.
    rig.line.radio.setMode(virtualr7000::Mode::AM);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.line.clearWire();

    rig.line.radio.sendBroadcast(0x01, QByteArray::fromHex("0502"));
    QTRY_COMPARE(rig.probe->FMode(), rmFMN);
    QCOMPARE(rig.probe->control<RadioGroup>("rgMode")->itemIndex(), 2);
    const QByteArray setFmn = hex(QByteArray::fromHex("FEFE08010605"
                                                      "02FD"));
    QTRY_COMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>(2, setFmn));

    // The same mode again changes no selection: one frame.
    rig.line.clearWire();
    rig.line.radio.sendBroadcast(0x01, QByteArray::fromHex("0502"));
    QTRY_COMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>(1, setFmn));
    // The poll above stops at the first frame, so a surplus second one needs time to show up
    // before the count is taken again.
    QTest::qWait(100);
    QCOMPARE(rig.line.framesSent().size(), 1);
}

void TestRadioConnection::modeBroadcastWhileSimulating()
{
    RadioAndWindow rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.window->setProperty("Simulation", true);
    rig.line.clearWire();

    // The window follows the radio's front panel, but sends nothing back while simulating.
    rig.line.radio.sendBroadcast(0x01, QByteArray::fromHex("0502"));
    QTRY_COMPARE(rig.probe->FMode(), rmFMN);
    QCOMPARE(rig.probe->control<RadioGroup>("rgMode")->itemIndex(), 2);
    // Nothing can be polled for when no frame is expected; the wait gives a wrongly sent one time
    // to arrive.
    QTest::qWait(150);
    QVERIFY(rig.line.framesSent().isEmpty());
    QVERIFY(rig.recorder.errors.isEmpty());
}

// The change signals must agree with what a read of the property gives, whatever caused the
// change: the search, the front panel, the band switch, simulation or closing.
void TestRadioConnection::propertiesAnnounceChanges()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'500'000);
    QSignalSpy ready(rig.window.get(), &TfrmReceiver::ReadyChanged);
    QSignalSpy frequency(rig.window.get(), &TfrmReceiver::FrequencyChanged);
    QSignalSpy simulation(rig.window.get(), &TfrmReceiver::SimulationChanged);
    QSignalSpy mode(rig.window.get(), &TfrmReceiver::ModeChanged);

    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.last().at(0).toBool(), true);
    // Only the last value is checked, which leaves open how many times the frequency is announced
    // while connecting.
    QCOMPARE(frequency.last().at(0).toLongLong(), 145'500'000);

    // The radio's front panel: a broadcast changes what a read of Frequency or Mode gives.
    frequency.clear();
    rig.line.radio.tune(433'920'000);
    QTRY_COMPARE(frequency.size(), 1);
    QCOMPARE(frequency.last().at(0).toLongLong(), 433'920'000);
    rig.line.radio.sendBroadcast(0x01, QByteArray::fromHex("0502"));
    QTRY_VERIFY(!mode.isEmpty());
    QCOMPARE(mode.last().at(0).value<TReceiverMode>(), rmFMN);

    // The band switch counts as part of the frequency.
    frequency.clear();
    rig.probe->control<ArrowPair>("fregGhzud")->findChild<QAbstractButton*>(QStringLiteral("up"))->click();
    QCOMPARE(frequency.size(), 1);
    // The band switch adds 1,000,000,000 Hz to the 433,920,000 Hz held from the radio.
    QCOMPARE(frequency.last().at(0).toLongLong(), 1'433'920'000);

    // Simulation reads the simulated frequency; Ready stays true throughout.
    ready.clear();
    frequency.clear();
    rig.window->setProperty("Simulation", true);
    QCOMPARE(simulation.size(), 1);
    QCOMPARE(frequency.last().at(0).toLongLong(), rig.probe->FSimFreq());
    QVERIFY(ready.isEmpty());
    // Simulation has to end before the switch is flicked, because Ready reads true for as long as
    // it lasts and the change to false would not be seen.
    rig.window->setProperty("Simulation", false);

    // Closing: Ready false, and Frequency falls back to the simulated one.
    rig.flickSwitch();
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.last().at(0).toBool(), false);
    QCOMPARE(rig.window->property("Frequency").toLongLong(), frequency.last().at(0).toLongLong());
}

void TestRadioConnection::sendModeFrames()
{
    RadioAndWindow rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.line.clearWire();

    // LSB goes as SSB; the selection moves to SSB, whose click sends the frame once more.
    rig.probe->SendMode(rmLSB);
    QCOMPARE(rig.probe->FMode(), rmSSB);
    QCOMPARE(rig.probe->control<RadioGroup>("rgMode")->itemIndex(), 3);
    const QByteArray setSsb = hex(QByteArray::fromHex("FEFE080106"
                                                      "0500FD"));
    QTRY_COMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>(2, setSsb));

    rig.line.clearWire();
    // Power-off is no mode to send: the single frame expected below belongs to the rmUSB call
    // after it.
    rig.probe->SendMode(rmPowerOff);
    rig.probe->SendMode(rmUSB); // already SSB: one frame
    QTRY_COMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>(1, setSsb));

    // Reading Mode asks the radio and answers at once with the mode held.
    rig.line.clearWire();
    QCOMPARE(rig.window->property("Mode").value<TReceiverMode>(), rmSSB);
    QTRY_COMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>{hex(QByteArray::fromHex("FEFE080104FD"))});

    rig.line.clearWire();
    // The argument is in hundreds of hertz: 1,465,000 stands for 146,500,000 Hz, which goes out
    // lowest digits first as 00 00 50 46 01 behind command 05.
    rig.probe->SendFrequency(1'465'000);
    QTRY_COMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>{hex(QByteArray::fromHex("FEFE0801050000504601FD"))});
}

// The malformed reports leave no trace to wait for, so a valid one is sent last. The line keeps
// its order, so once the frequency has become 0 the earlier frames have been dealt with, and the
// mode still being AM shows that the nine-byte report was dropped.
void TestRadioConnection::oversizedAndOutOfRangeFramesIgnored()
{
    RadioAndWindow rig;
    // A frequency other than zero to begin with, so that reaching 0 later proves the empty report
    // was taken.
    rig.line.radio.tune(145'000'000);
    rig.line.radio.setMode(virtualr7000::Mode::AM);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());

    // Nineteen data bytes: more than a frequency report can hold.
    rig.line.radio.sendBroadcast(0x00, QByteArray(19, char(0x01)));
    // 2,200,000,000 Hz: beyond what the frequency field holds.
    rig.line.radio.sendBroadcast(0x00, QByteArray::fromHex("0000000022"));
    // Nine bytes of mode data.
    rig.line.radio.sendBroadcast(0x01, QByteArray(9, char(0x05)));
    // An empty report is a frequency of zero.
    rig.line.radio.sendBroadcast(0x00, QByteArray());
    QTRY_COMPARE(rig.probe->FFreq(), 0);
    QCOMPARE(rig.probe->FMode(), rmAM);
    QTRY_COMPARE(rig.probe->display(), QStringLiteral("Zero Boss"));
}

// An ordinary close keeps the last frequency on the display, unlike a lost port, after which it
// reads Off.
void TestRadioConnection::closingWhileConnected()
{
    RadioAndWindow rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    ReceiverProbe& p = *rig.probe;
    const QString display = p.display();

    rig.flickSwitch();
    QCOMPARE(p.FOpen(), false);
    QVERIFY(!p.pdComPort()->isOpen());
    QVERIFY(!p.control<QAbstractButton>("swOpen")->isChecked());
    QVERIFY(!p.control<Led>("ledOpen")->isLit());
    QVERIFY(p.control<QGroupBox>("gbPort")->isEnabled());
    QVERIFY(!p.control<QGroupBox>("gbFreq")->isEnabled());
    QVERIFY(!p.control<RadioGroup>("rgMode")->isEnabled());
    QVERIFY(!p.tmrRefresh()->isActive());
    QCOMPARE(p.display(), display);
    // The status bar no longer says the radio is found and ready.
    QCOMPARE(p.panel(1), QStringLiteral("Off"));
    QCOMPARE(p.panel(3), QString());

    // Frames from the radio no longer reach the window.
    rig.line.radio.tune(150'000'000);
    QTest::qWait(200);
    QVERIFY(p.FFreq() != 150'000'000);
}

void TestRadioConnection::writingReadyTwiceDoesNothing()
{
    RadioAndWindow rig;
    // The port is closed already, so this write must not start anything either.
    rig.window->setProperty("Ready", false);
    QVERIFY(rig.line.framesSent().isEmpty());
    rig.window->setProperty("Ready", true);
    QVERIFY(rig.probe->FOpen());
    rig.line.clearWire();
    rig.window->setProperty("Ready", true);
    QTest::qWait(100);
    QVERIFY(rig.line.framesSent().isEmpty());

    // While simulating, writing Ready does nothing and reading it gives true.
    rig.window->setProperty("Ready", false);
    rig.window->setProperty("Simulation", true);
    rig.window->setProperty("Ready", true);
    QVERIFY(!rig.probe->pdComPort()->isOpen());
    QVERIFY(rig.window->property("Ready").toBool());
}

// A port that cannot be opened ends the attempt before any search: the operator gets one message
// with details, the switch springs back, and the status panels keep their earlier text.
void TestRadioConnection::portThatDoesNotExist()
{
    RadioAndWindow rig;
    auto* ports = rig.probe->control<QComboBox>("comboPort");
    ports->addItem(QStringLiteral("COM97"));
    ports->setCurrentIndex(ports->count() - 1);
    const QString panel1 = rig.probe->panel(1);
    const QString panel3 = rig.probe->panel(3);
    rig.flickSwitch();

    QCOMPARE(rig.recorder.messages, QStringList{QStringLiteral("I think this Port is in use!")});
    QVERIFY(!rig.recorder.details.first().isEmpty());
    QVERIFY(!rig.probe->pdComPort()->isOpen());
    QVERIFY(!rig.probe->FOpen());
    QVERIFY(!rig.probe->control<QAbstractButton>("swOpen")->isChecked());
    QCOMPARE(rig.probe->panel(1), panel1);
    QCOMPARE(rig.probe->panel(3), panel3);
}

void TestRadioConnection::portEntryThatIsNoNumber()
{
    RadioAndWindow rig;
    auto* ports = rig.probe->control<QComboBox>("comboPort");
    ports->addItem(QStringLiteral("COMX"));
    ports->setCurrentIndex(ports->count() - 1);
    rig.flickSwitch();

    // The number held is named, and no port the operator did not choose is opened.
    QCOMPARE(rig.recorder.messages, QStringList{QStringLiteral("Port: 4 error")});
    QVERIFY(!rig.probe->pdComPort()->isOpen());
    QVERIFY(!rig.probe->control<QAbstractButton>("swOpen")->isChecked());
    QVERIFY(rig.line.framesSent().isEmpty());
}

void TestRadioConnection::portHeldByAnotherOpener()
{
    RadioAndWindow rig;
    // QSerialPort opens a device with exclusive access, which is what makes the window's own
    // attempt fail while this one is held.
    QSerialPort other(SerialPortMap::devicePath(rig.line.comNumber()));
    QVERIFY(other.open(QIODevice::ReadWrite));
    rig.flickSwitch();
    QCOMPARE(rig.recorder.messages, QStringList{QStringLiteral("I think this Port is in use!")});
    QVERIFY(!rig.probe->pdComPort()->isOpen());
    QVERIFY(!rig.probe->control<QAbstractButton>("swOpen")->isChecked());

    // Once the other opener lets go, the same switch connects.
    other.close();
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
}

void TestRadioConnection::deviceVanishesWhileConnected_data()
{
    QTest::addColumn<bool>("duringSearch");
    QTest::newRow("while connected") << false;
    QTest::newRow("during the search") << true;
}

// Losing the device must be reported once, with the port's name, and leave the window closed and
// usable, whether the search is still running or already over.
void TestRadioConnection::deviceVanishesWhileConnected()
{
    QFETCH(bool, duringSearch);
    RadioAndWindow rig;
    const QString port = rig.line.portName();
    if (duringSearch) {
        rig.line.radio.setSilent(true);
        // The timer is started before the switch is flicked and fires in the search's nested event
        // loop, 200 ms into the first half-second wait.
        QTimer::singleShot(200, &rig.line, [&rig] { rig.line.unplug(); });
        rig.flickSwitch();
    } else {
        rig.flickSwitch();
        QVERIFY(rig.probe->FOpen());
        rig.line.unplug();
    }

    QTRY_COMPARE(rig.recorder.messages.size(), 1);
    QVERIFY2(rig.recorder.messages.first().contains(port), qPrintable(rig.recorder.messages.first()));
    QVERIFY(!rig.recorder.details.first().isEmpty());
    // Nothing of the lost connection stays shown.
    QCOMPARE(rig.probe->panel(1), QStringLiteral("Port Lost"));
    QCOMPARE(rig.probe->panel(3), QString());
    QCOMPARE(rig.probe->display(), QStringLiteral("Off"));
    QVERIFY(!rig.probe->tmrRefresh()->isActive());
    QVERIFY(!rig.probe->FOpen());
    QVERIFY(!rig.probe->pdComPort()->isOpen());
    QVERIFY(!rig.probe->control<QAbstractButton>("swOpen")->isChecked());
    QVERIFY(rig.probe->control<QGroupBox>("gbPort")->isEnabled());
    // A dead device can go on raising errors; the pause shows that no second message follows the
    // first.
    QTest::qWait(200);
    QCOMPARE(rig.recorder.messages.size(), 1);

    // The window can connect again, to a radio that is there.
    VirtualRadio another;
    auto* ports = rig.probe->control<QComboBox>("comboPort");
    ports->addItem(another.portName());
    ports->setCurrentIndex(ports->count() - 1);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
}

void TestRadioConnection::noAddressSelected()
{
    RadioAndWindow rig;
    // An index of -1 means no entry is selected in a QComboBox, so there is no address to build
    // requests from. The attempt must fail with the port left closed.
    rig.probe->control<QComboBox>("comboRadioAddr")->setCurrentIndex(-1);
    rig.flickSwitch();
    QCOMPARE(rig.recorder.errors.size(), 1);
    QVERIFY(!rig.probe->pdComPort()->isOpen());
    QVERIFY(!rig.probe->control<QAbstractButton>("swOpen")->isChecked());
    QVERIFY(rig.probe->control<QGroupBox>("gbPort")->isEnabled());
}

// The first two requests go unanswered. At 150 ms the radio starts to answer, so the third
// request, sent after about 500 ms, finds it. The flick made meanwhile must neither cancel the
// search nor leave the switch off.
void TestRadioConnection::switchFlickedDuringSearch()
{
    RadioAndWindow rig;
    rig.line.radio.setSilent(true);
    // Off during the first wait (ignored: not yet connected); the radio then answers.
    QTimer::singleShot(150, rig.window.get(), [&rig] {
        rig.flickSwitch();
        rig.line.radio.setSilent(false);
    });
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    QVERIFY(rig.probe->control<QAbstractButton>("swOpen")->isChecked());
}

// The window closes from inside the search's nested event loop. The search must then unwind
// without an error, release the port, and still let the settings be saved.
void TestRadioConnection::windowClosedDuringSearch()
{
    RadioAndWindow rig;
    rig.line.radio.setSilent(true);
    // Shown first, so that being invisible afterwards proves the window closed.
    rig.window->show();
    QTimer::singleShot(200, rig.window.get(), [&rig] { rig.window->close(); });
    rig.flickSwitch();
    QVERIFY(!rig.window->isVisible());
    QVERIFY(!rig.probe->pdComPort()->isOpen());
    QVERIFY2(rig.recorder.errors.isEmpty(), qPrintable(rig.recorder.errors.join(QLatin1Char('\n'))));

    // The settings were saved on the way out.
    Registry settings(RootKey::CurrentUser);
    QVERIFY(settings.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\ORVA Net\\Receiver\\R7000")));
    // The radio never answered, so the frequency saved is the one the window held by itself.
    QCOMPARE(settings.readInteger(QStringLiteral("LastRecFreq")), 1'420'000'000);
}

// The class with Q_OBJECT is declared in this source file, not in a header, so its generated
// meta-object code has to be included after it, or the program would not link.
QTEST_MAIN(TestRadioConnection)
#include "tst_RadioConnection.moc"

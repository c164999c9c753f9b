// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/ComPort.h"
#include "platform/serial/PortErrors.h"
#include "tests/fixtures/PseudoTerminal.h"

#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Drives a ComPort against pseudo-terminals: a test gives the port the terminal's number, opens
// it, and then compares what the far end sees (bytes, termios flags) with what the port reports
// through getters, signals and exceptions. Each test builds its own terminal and port, so no state
// passes from one test to the next. Refusals are expected as exceptions, while loss of the device
// is expected as a signal and needs a running event loop to be noticed. The pseudo-terminal probe
// in initTestCase comes before everything else and skips the whole class if it fails.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Returns null instead of an invalid terminal, so a caller can detect the failure by testing the
// pointer.
std::unique_ptr<PseudoTerminal> newTerminal()
{
    auto terminal = std::make_unique<PseudoTerminal>();
    if (!terminal->isValid())
        return nullptr;
    return terminal;
}

// Processor time this process has used, user and system, in milliseconds.
qint64 cpuMilliseconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Seconds are widened to 64 bits before the multiplication, and microseconds are summed before
    // the division so that their carry counts. User 1.7 s and system 0.6 s give 1 * 1000 + 1300000
    // / 1000 = 2300.
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

speed_t outputSpeed(const PseudoTerminal& terminal)
{
    const termios settings = terminal.lineSettings();
    // The result is a termios speed code, so callers compare it with constants such as B1200 and
    // not with a plain number.
    return cfgetospeed(&settings);
}

} // namespace

// Qt Test calls the private slots in the order they are declared, and runs a test once for each
// row of the slot with the same name plus "_data".
class tst_ComPort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaults();
    void opensTheDeviceListedForItsNumber();
    void sendsBytesExactly();
    void sendingOnAClosedPortFailsAndOpensNothing();
    void openFailuresSayWhy_data();
    void openFailuresSayWhy();
    void permissionDeniedIsTold();
    void lineSettingsApplyAtOpeningAndWhileOpen();
    void unusableLineSettingsAreRefused_data();
    void unusableLineSettingsAreRefused();
    void newNumberWhileOpenMovesThePort();
    void lostDeviceClosesThePortOnce();
    void deviceIsExclusiveWhileOpen();
};

void tst_ComPort::initTestCase()
{
    // The temporary terminal is gone again after this check. Skipping in initTestCase skips every
    // test of the class.
    if (!PseudoTerminal().isValid())
        QSKIP("this machine gives no pseudo-terminals");
}

void tst_ComPort::defaults()
{
    ComPort port;
    // No device is needed to read these values. The refusal test further down relies on the same
    // 9600, 8 and 1 staying in place.
    QCOMPARE(port.comNumber(), 4);
    QCOMPARE(port.portName(), QString("COM4"));
    QCOMPARE(port.baud(), 9600);
    QCOMPARE(port.dataBits(), 8);
    QCOMPARE(port.stopBits(), 1);
    QVERIFY(!port.isOpen());
}

void tst_ComPort::opensTheDeviceListedForItsNumber()
{
    auto terminal = newTerminal();
    ComPort port;
    QSignalSpy opened(&port, &ComPort::opened);
    QSignalSpy closed(&port, &ComPort::closed);
    port.setComNumber(terminal->comNumber());
    // The name is checked before opening, so it has to follow from the number alone.
    QCOMPARE(port.portName(), terminal->portName());

    port.open();
    QVERIFY(port.isOpen());
    QCOMPARE(port.devicePath(), terminal->devicePath());
    QCOMPARE(opened.count(), 1);

    // Opening an open port is a no-op: no exception and no second signal. The second close() below
    // is held to the same rule.
    port.open();
    QCOMPARE(opened.count(), 1);

    port.close();
    QVERIFY(!port.isOpen());
    QCOMPARE(closed.count(), 1);
    port.close();
    QCOMPARE(closed.count(), 1);

    // The device is free again for the next opening.
    port.open();
    QVERIFY(port.isOpen());
}

void tst_ComPort::sendsBytesExactly()
{
    auto terminal = newTerminal();
    ComPort port;
    port.setComNumber(terminal->comNumber());
    port.open();

    QByteArray everyValue;
    // All 256 values go through, so a terminal mode that translates or swallows control bytes, for
    // instance line feed or XON/XOFF, would show up as a difference.
    for (int i = 0; i < 256; ++i)
        everyValue.append(char(i));
    const QByteArray frame = hex("FEFE080103FD");
    port.output(frame);
    port.output(everyValue);
    // Two sends are read back as one run of 6 + 256 = 262 bytes, which also proves that their
    // order is kept.
    QCOMPARE(terminal->read(frame.size() + everyValue.size(), 5000), frame + everyValue);

    // Far more than the terminal's buffer takes at once: queued whole and sent in order.
    QByteArray large;
    // The i / 256 term makes neighbouring blocks differ. With i * 7 alone the pattern would repeat
    // every 256 bytes, as 7 * 256 is a multiple of 256, and a lost or swapped block could go
    // unseen. Now byte 0 is 0 and byte 256 is 1.
    for (int i = 0; i < 64 * 1024; ++i)
        large.append(char(i * 7 + i / 256));
    port.output(large);
    QCOMPARE(terminal->read(large.size(), 10000), large);
}

void tst_ComPort::sendingOnAClosedPortFailsAndOpensNothing()
{
    auto terminal = newTerminal();
    ComPort port;
    port.setComNumber(terminal->comNumber());
    QSignalSpy opened(&port, &ComPort::opened);

    // First case: a port that was never opened. The call must throw and must not open the port on
    // the caller's behalf.
    QVERIFY_THROWS_EXCEPTION(PortNotOpenError, port.output(hex("FEFE080103FD")));
    QVERIFY(!port.isOpen());
    QCOMPARE(opened.count(), 0);

    // Second case: a port that has been open before. The try block is used here because the
    // error's text is examined too.
    port.open();
    port.close();
    try {
        port.output(hex("FEFE080103FD"));
        QFAIL("sending on a closed port succeeded");
    } catch (const PortNotOpenError& error) {
        QVERIFY2(error.message().contains(terminal->portName()), qPrintable(error.message()));
    }
    // Looks at the far end as well: neither of the two refused frames may have reached the device.
    QVERIFY(terminal->readAll(100).isEmpty());
}

void tst_ComPort::openFailuresSayWhy_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<PortOpenError::Reason>("reason");

    // The first column selects the branch in the test. "unlisted" and "gone" are compared by text,
    // and any other value falls into the branch where a second port holds the device.
    QTest::newRow("number not in the map") << "unlisted" << PortOpenError::Reason::NotListed;
    QTest::newRow("listed device gone") << "gone" << PortOpenError::Reason::NotFound;
    QTest::newRow("device held by another opener") << "held" << PortOpenError::Reason::InUse;
}

void tst_ComPort::openFailuresSayWhy()
{
    QFETCH(QString, situation);
    QFETCH(PortOpenError::Reason, reason);

    auto terminal = newTerminal();
    ComPort holder;
    holder.setComNumber(terminal->comNumber());
    ComPort port;
    port.setComNumber(terminal->comNumber());
    // Copied before the terminal is closed, because the error must still name the path of a device
    // that no longer exists.
    QString device = terminal->devicePath();
    if (situation == "unlisted") {
        // The number has no map entry and therefore no path, so the error's device path is
        // expected to be empty.
        port.setComNumber(250);
        device.clear();
    } else if (situation == "gone") {
        // The map entry stays behind while the pseudo-terminal vanishes.
        terminal->closeFarEnd();
        // The device node may take a moment to vanish. Opening earlier could still find it and
        // give another result.
        QTRY_VERIFY(!QFile::exists(device));
    } else {
        // The holder opens first, so the failure has to come from the port under test and not from
        // this call.
        holder.open();
    }

    QSignalSpy opened(&port, &ComPort::opened);
    try {
        port.open();
        QFAIL("the port opened");
    } catch (const PortOpenError& error) {
        QCOMPARE(error.reason(), reason);
        QCOMPARE(error.portName(), port.portName());
        QCOMPARE(error.devicePath(), device);
        QVERIFY2(error.message().contains(port.portName()), qPrintable(error.message()));
        // None of the three reasons may pass for a permission problem, which has its own test
        // below.
        QVERIFY(!error.isPermissionDenied());
    }
    QVERIFY(!port.isOpen());
    QCOMPARE(opened.count(), 0);
    // The failed attempt must not disturb the holder, and must leave the port reusable: once the
    // holder closes, the same object opens.
    if (situation == "held") {
        QVERIFY(holder.isOpen());
        holder.close();
        port.open();
        QVERIFY(port.isOpen());
    }
}

void tst_ComPort::permissionDeniedIsTold()
{
    // Permission bits do not stop root, so the open below would succeed and the test would fail
    // for no good reason.
    if (::geteuid() == 0)
        QSKIP("running as root, to whom every device is open");
    auto terminal = newTerminal();
    // Leaves the owner read access only, so opening the device for reading and writing is denied
    // by the system.
    QVERIFY(QFile::setPermissions(terminal->devicePath(), QFileDevice::ReadOwner));
    ComPort port;
    port.setComNumber(terminal->comNumber());
    try {
        port.open();
        QFAIL("the port opened");
    } catch (const PortOpenError& error) {
        QVERIFY(error.isPermissionDenied());
        QVERIFY(!error.systemReason().isEmpty());
    }
}

void tst_ComPort::lineSettingsApplyAtOpeningAndWhileOpen()
{
    auto terminal = newTerminal();
    ComPort port;
    port.setComNumber(terminal->comNumber());
    // Set while closed, so the rate can reach the device only as part of open().
    port.setBaud(19200);
    port.open();
    QCOMPARE(outputSpeed(*terminal), speed_t(B19200));
    // Clear flags mean one stop bit, no parity and no RTS/CTS flow control.
    QVERIFY(!(terminal->lineSettings().c_cflag & CSTOPB));
    QVERIFY(!(terminal->lineSettings().c_cflag & PARENB));
    QVERIFY(!(terminal->lineSettings().c_cflag & CRTSCTS));

    QSignalSpy lost(&port, &ComPort::portLost);
    port.setBaud(1200);
    // Read back with no event loop turn in between: a change on an open port must reach the device
    // before the setter returns.
    QCOMPARE(outputSpeed(*terminal), speed_t(B1200));
    port.setStopBits(2);
    QVERIFY(terminal->lineSettings().c_cflag & CSTOPB);
    QCOMPARE(port.baud(), 1200);
    QCOMPARE(port.stopBits(), 2);

    // A pseudo-terminal carries 8 bits only; asking for 7 is refused by the device, which is
    // no reason to drop the connection.
    port.setDataBits(7);
    // The getter reports the value asked for, even though the device did not take it.
    QCOMPARE(port.dataBits(), 7);
    // Lets the event loop run, so that a loss reported late would be seen by the two checks below.
    QTest::qWait(100);
    QVERIFY(port.isOpen());
    QCOMPARE(lost.count(), 0);
    port.output(hex("FEFE080103FD"));
    // Both FE and FD have the top bit set, so a line really cut down to 7 bits would not return
    // this frame unchanged.
    QCOMPARE(terminal->read(6, 5000), hex("FEFE080103FD"));
}

void tst_ComPort::unusableLineSettingsAreRefused_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");

    // Minus 9600 is there beside 0 so that a test for zero alone is not enough. The data bit and
    // stop bit rows sit on both sides of the accepted values.
    QTest::newRow("baud rate 0") << "baud" << 0;
    QTest::newRow("negative baud rate") << "baud" << -9600;
    QTest::newRow("4 data bits") << "dataBits" << 4;
    QTest::newRow("9 data bits") << "dataBits" << 9;
    QTest::newRow("no stop bit") << "stopBits" << 0;
    QTest::newRow("3 stop bits") << "stopBits" << 3;
}

void tst_ComPort::unusableLineSettingsAreRefused()
{
    QFETCH(QString, setting);
    QFETCH(int, value);

    ComPort port;
    // No terminal is involved: the setters have to refuse the value themselves, without a device
    // to reject it.
    if (setting == "baud")
        QVERIFY_THROWS_EXCEPTION(PortSettingError, port.setBaud(value));
    else if (setting == "dataBits")
        QVERIFY_THROWS_EXCEPTION(PortSettingError, port.setDataBits(value));
    else
        QVERIFY_THROWS_EXCEPTION(PortSettingError, port.setStopBits(value));
    // All three settings are compared, so a setter must check its value before storing it and must
    // not touch the others.
    QCOMPARE(port.baud(), 9600);
    QCOMPARE(port.dataBits(), 8);
    QCOMPARE(port.stopBits(), 1);
}

void tst_ComPort::newNumberWhileOpenMovesThePort()
{
    auto first = newTerminal();
    auto second = newTerminal();
    ComPort port;
    port.setComNumber(first->comNumber());
    port.open();
    // The spies start after the first opening, so the counts below belong to the move alone: one
    // closing and one opening.
    QSignalSpy opened(&port, &ComPort::opened);
    QSignalSpy closed(&port, &ComPort::closed);

    port.setComNumber(second->comNumber());
    QVERIFY(port.isOpen());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(port.devicePath(), second->devicePath());
    port.output(hex("FEFE080103FD"));
    QCOMPARE(second->read(6, 5000), hex("FEFE080103FD"));
    // The frame went to the new device only, so the old one is really let go.
    QVERIFY(first->readAll(50).isEmpty());

    // The same number again changes nothing.
    port.setComNumber(second->comNumber());
    QCOMPARE(closed.count(), 1);

    // A number with no device behind it: the port ends closed and says why.
    QVERIFY_THROWS_EXCEPTION(PortOpenError, port.setComNumber(250));
    QVERIFY(!port.isOpen());
    // The new number is kept although opening failed. The port does not fall back to the second
    // terminal.
    QCOMPARE(port.comNumber(), 250);
}

void tst_ComPort::lostDeviceClosesThePortOnce()
{
    auto terminal = newTerminal();
    ComPort port;
    port.setComNumber(terminal->comNumber());
    port.open();
    QSignalSpy lost(&port, &ComPort::portLost);
    QSignalSpy closed(&port, &ComPort::closed);
    bool closedWhenLost = false;
    // Records the port's state at the moment of the signal. Handlers of portLost may count on the
    // port being closed already, for example to open it again.
    connect(&port, &ComPort::portLost, this, [&] { closedWhenLost = !port.isOpen(); });

    terminal->closeFarEnd();
    // The hang-up is noticed through the event loop, so the test has to keep it running while it
    // waits.
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
    QVERIFY(closedWhenLost);
    QVERIFY(!port.isOpen());
    QCOMPARE(closed.count(), 1);
    // The first argument of the only emission is the message for the user, and it must name the
    // device.
    QVERIFY2(lost.first().first().toString().contains(terminal->devicePath()),
             qPrintable(lost.first().first().toString()));

    // A port left open on a dead device spins a core on its errors; this one is idle.
    const qint64 cpuBefore = cpuMilliseconds();
    QTest::qWait(500);
    const qint64 cpuUsed = cpuMilliseconds() - cpuBefore;
    // A spinning loop would use close to 500 ms here. Processor time is measured instead of
    // elapsed time, so a busy machine does not upset the result.
    QVERIFY2(cpuUsed < 250, qPrintable(QStringLiteral("%1 ms of CPU in 500 ms").arg(cpuUsed)));
    QCOMPARE(lost.count(), 1);
    QCOMPARE(closed.count(), 1);
    QVERIFY_THROWS_EXCEPTION(PortNotOpenError, port.output(hex("FD")));
}

namespace {

// Another opener of the device: refused while the port holds it, or, for a privileged user whom the
// kernel lets in all the same, shown the exclusive flag.
enum class SecondOpen {
    // The open itself failed with EBUSY.
    Refused,
    // The open succeeded, but the terminal reports its exclusive flag as set.
    SeesExclusive,
    // The open succeeded and the flag is clear.
    SeesShared,
    // Another error from open, or the flag could not be read. Neither says anything about
    // exclusiveness.
    Failed
};

SecondOpen openAgain(const QString& devicePath)
{
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal, and
    // O_NONBLOCK keeps the call from waiting for a carrier.
    const int fd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == EBUSY ? SecondOpen::Refused : SecondOpen::Failed;
    int exclusive = 0;
    // The result is kept until after the close, so the descriptor is released whether or not the
    // flag could be read.
    const int result = ::ioctl(fd, TIOCGEXCL, &exclusive);
    ::close(fd);
    if (result != 0)
        return SecondOpen::Failed;
    return exclusive ? SecondOpen::SeesExclusive : SecondOpen::SeesShared;
}

} // namespace

void tst_ComPort::deviceIsExclusiveWhileOpen()
{
    auto terminal = newTerminal();
    QVERIFY(terminal);
    ComPort port;
    port.setComNumber(terminal->comNumber());
    port.open();
    const SecondOpen whileOpen = openAgain(terminal->devicePath());
    // Which of the two comes back depends on the user running the tests, and both prove that the
    // port claimed the device.
    QVERIFY2(whileOpen == SecondOpen::Refused || whileOpen == SecondOpen::SeesExclusive,
             qPrintable(QString::number(int(whileOpen))));
    // The port still works.
    port.output(hex("FEFE080103FD"));
    QCOMPARE(terminal->read(6, 2000), hex("FEFE080103FD"));

    port.close();
    // After closing, the flag must be clear as well, for an ordinary user and for root alike.
    QCOMPARE(openAgain(terminal->devicePath()), SecondOpen::SeesShared);
}

QTEST_MAIN(tst_ComPort)
#include "tst_ComPort.moc"

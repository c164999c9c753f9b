// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/virtual-r7000/ControllerLine.h"
#include "tests/unit/virtual-r7000/RadioProcess.h"

#include "platform/registry/SerialPortMap.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Receiver 08, sender 01, command 03. The radio's default address is 08, so the row that gives it
// another address has to write its own request.
const QByteArray ReadFrequency = hex("FEFE080103FD");

// A read-frequency request, then its echo (6 bytes) and the reply (11 bytes) back.
bool askFrequency(ControllerLine& line)
{
    constexpr qsizetype EchoAndReply = 17;
    return line.write(ReadFrequency) && line.read(EchoAndReply, 5000).size() == EchoAndReply;
}

// Data is the five packed decimal bytes, lowest digits first: "0000504501" stands for 145500000
// Hz. The header fits a radio at 08 answering controller 01.
QByteArray frequencyReply(const char* data)
{
    return hex("FEFE010803") + hex(data) + hex("FD");
}

// User and system CPU time the process has used so far, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    // The path is the Linux process file. Where it cannot be opened the result is -1, which lets
    // the caller skip instead of measuring nonsense.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the file, 12 and 13 after the name.
    return fields.size() > 13 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

} // namespace

// Runs the real program as a separate process. Apart from the bad options test, RadioProcess
// starts it and gives access to its input and output. ControllerLine plays the controller and
// opens the device path that the program offers. Commands typed to the program and bytes on the
// line are two separate channels, so a test that depends on their order waits for an answer or for
// some time in between.
class tst_VirtualR7000Program : public QObject
{
    Q_OBJECT

private slots:
    void answersOnItsLine_data();
    void answersOnItsLine();
    void wrongBaudIsNotUnderstood();
    void frontPanelBroadcasts();
    void memoryFromThePanelAndTheLine();
    void hangUpFaultEndsTheLine();
    void keepsRunningAfterEndOfInput();
    void outputIsPacedAtTheBaudRate();
    void lineSurvivesControllersComingAndGoing();
    void staysIdleWhileNoControllerIsThere();
    void registersAsComPortUntilItEnds_data();
    void registersAsComPortUntilItEnds();
    void refusesBadOptions_data();
    void refusesBadOptions();
};

void tst_VirtualR7000Program::answersOnItsLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");

    // With echo on, the request comes back first and the reply follows, so the expected bytes are
    // both joined together.
    QTest::newRow("read frequency with echo")
        << QStringList() << 9600 << ReadFrequency << ReadFrequency + frequencyReply("0000004501");
    QTest::newRow("no echo") << QStringList{"--no-echo"} << 9600 << ReadFrequency << frequencyReply("0000004501");
    QTest::newRow("own address 10") << QStringList{"--address", "10", "--no-echo"} << 9600 << hex("FEFE100103FD")
                                    << hex("FEFE011003 0000004501 FD");
    QTest::newRow("19200 baud") << QStringList{"--baud", "19200", "--no-echo"} << 19200 << ReadFrequency
                                << frequencyReply("0000004501");
    // Two frames go out in one write. The set is acknowledged with FB and the read after it must
    // already return the new 145.5 MHz.
    QTest::newRow("set frequency acknowledged")
        << QStringList{"--ack", "--no-echo"} << 9600 << hex("FEFE080105 0000504501 FD FEFE080103FD")
        << hex("FEFE0108FBFD") + frequencyReply("0000504501");
}

void tst_VirtualR7000Program::answersOnItsLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, baud);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);

    RadioProcess radio;
    QVERIFY(radio.start(arguments));
    ControllerLine line;
    QVERIFY(line.open(radio.devicePath(), baud));
    QVERIFY(line.write(request));
    QCOMPARE(line.read(answer.size(), 5000), answer);
    // The read above takes just as many bytes as expected. Listening on for a while shows that
    // nothing extra follows, such as an echo despite --no-echo.
    QCOMPARE(line.readFor(200), QByteArray());
}

void tst_VirtualR7000Program::wrongBaudIsNotUnderstood()
{
    RadioProcess radio;
    QVERIFY(radio.start());
    ControllerLine line;
    // The program was started without --baud and works at 9600, so 4800 is a mismatch on purpose.
    QVERIFY(line.open(radio.devicePath(), 4800));

    // The bus echo is the controller's own signal and comes back; the radio hears only noise.
    QVERIFY(line.write(ReadFrequency));
    QCOMPARE(line.readFor(700), ReadFrequency);

    // The rate is looked at whenever bytes arrive, so putting it right is enough.
    QVERIFY(line.setBaud(9600));
    // The request must be understood straight away, so what the radio heard at the wrong rate may
    // not spoil the frame that follows.
    QVERIFY(line.write(ReadFrequency));
    const QByteArray answer = ReadFrequency + frequencyReply("0000004501");
    QCOMPARE(line.read(answer.size(), 5000), answer);
}

void tst_VirtualR7000Program::frontPanelBroadcasts()
{
    RadioProcess radio;
    QVERIFY(radio.start());
    ControllerLine line;
    QVERIFY(line.open(radio.devicePath(), 9600));
    // Let the program notice that a controller is there before the panel is used.
    QVERIFY(askFrequency(line));

    radio.command(QStringLiteral("tune 145500000"));
    const QByteArray tuned = hex("FEFE000800 0000504501 FD");
    // A broadcast is a frame to receiver 00 that no request asked for, and it has no echo in front
    // of it. The frequency frame is 11 bytes long and the mode frame below is 7.
    QCOMPARE(line.read(tuned.size(), 5000), tuned);

    radio.command(QStringLiteral("mode AM"));
    QCOMPARE(line.read(7, 5000), hex("FEFE00080102FD"));

    radio.command(QStringLiteral("silent on"));
    radio.command(QStringLiteral("tune 433920000"));
    // Silent holds back the broadcast, not the tuning: the read after silent is switched off
    // returns 433.92 MHz.
    QCOMPARE(line.readFor(300), QByteArray());
    radio.command(QStringLiteral("silent off"));
    QVERIFY(line.write(ReadFrequency));
    const QByteArray answer = ReadFrequency + frequencyReply("0000923304");
    QCOMPARE(line.read(answer.size(), 5000), answer);
}

void tst_VirtualR7000Program::memoryFromThePanelAndTheLine()
{
    RadioProcess radio;
    QVERIFY(radio.start({QStringLiteral("--no-echo")}));
    ControllerLine line;
    QVERIFY(line.open(radio.devicePath(), 9600));
    // This first exchange also lets the program notice its controller before the panel broadcasts.
    // Without echo the reply is just 11 bytes.
    QVERIFY(line.write(ReadFrequency));
    QCOMPARE(line.read(11, 5000), frequencyReply("0000004501"));

    radio.command(QStringLiteral("memory 5 433920000 AM"));
    radio.command(QStringLiteral("recall 5"));
    const QByteArray recalled = hex("FEFE000800 0000923304 FD FEFE00080102FD");
    QCOMPARE(line.read(recalled.size(), 5000), recalled);

    // Channel 6 is blank and answers FA; the panel's listing shows what channel 5 holds.
    radio.command(QStringLiteral("blank fa"));
    QVERIFY(line.write(hex("FEFE08010806FD") + ReadFrequency));
    // The selection itself is not acknowledged, as --ack was not given, so the single FA belongs
    // to the read. Waiting for it also makes sure that channel 6 is selected before the listing is
    // asked for.
    QCOMPARE(line.read(6, 5000), hex("FEFE0108FAFD"));
    radio.command(QStringLiteral("memory"));
    QCOMPARE(radio.readLine(), QStringLiteral("memory mode, channel 6 selected"));
    // The listing holds filled channels, so the selected channel 6 shows up in the heading but
    // gets no row.
    QCOMPARE(radio.readLine(), QStringLiteral("5  433920000 Hz  AM"));

    radio.command(QStringLiteral("memory 0 clear"));
    QCOMPARE(radio.readLine(), QStringLiteral("memory needs a channel from 1 to 99"));
}

// Arms the fault from the panel and triggers it from the line by selecting channel 9. No answer is
// read, because the line is expected to vanish.
void tst_VirtualR7000Program::hangUpFaultEndsTheLine()
{
    RadioProcess radio;
    QVERIFY(radio.start());
    ControllerLine line;
    QVERIFY(line.open(radio.devicePath(), 9600));
    QVERIFY(askFrequency(line));

    radio.command(QStringLiteral("hangup 9"));
    QVERIFY(line.write(hex("FEFE08010809FD")));
    // The interface goes with the line: the program ends, cleanly, and so does the device.
    QVERIFY(radio.waitForCleanExit());
    QVERIFY(!QFile::exists(radio.devicePath()));
}

void tst_VirtualR7000Program::keepsRunningAfterEndOfInput()
{
    RadioProcess radio;
    QVERIFY(radio.start());
    radio.process().closeWriteChannel();
    // Half a second without an exit shows that the end of standard input does not count as a quit
    // command.
    QVERIFY(!radio.process().waitForFinished(500));

    ControllerLine line;
    QVERIFY(line.open(radio.devicePath(), 9600));
    // The line must still be served without any panel input. With the input closed no quit command
    // can be sent, so the test ends the program with SIGTERM.
    QVERIFY(askFrequency(line));

    ::kill(pid_t(radio.process().processId()), SIGTERM);
    QVERIFY(radio.waitForCleanExit());
}

void tst_VirtualR7000Program::outputIsPacedAtTheBaudRate()
{
    RadioProcess radio;
    QVERIFY(radio.start({QStringLiteral("--baud"), QStringLiteral("1200")}));
    ControllerLine line;
    QVERIFY(line.open(radio.devicePath(), 1200));

    // Echo and reply are 17 bytes: 170 bits take 142 ms at 1200 baud.
    QElapsedTimer clock;
    // Started before the request is written, so the measured time covers the whole exchange. The
    // limit of 130 ms lies a little below the calculated 142 ms; unpaced bytes would arrive far
    // sooner.
    clock.start();
    QVERIFY(askFrequency(line));
    QVERIFY2(clock.elapsed() >= 130, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
}

void tst_VirtualR7000Program::lineSurvivesControllersComingAndGoing()
{
    RadioProcess radio;
    QVERIFY(radio.start());
    ControllerLine line;
    const QByteArray answer = ReadFrequency + frequencyReply("0000004501");
    // Three rounds of opening, asking and closing show that a closed line is picked up again, not
    // just the first one.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(line.open(radio.devicePath(), 9600));
        QVERIFY(line.write(ReadFrequency));
        QCOMPARE(line.read(answer.size(), 5000), answer);
        line.close();
    }

    // A controller that leaves without reading its answer must not hand it to the next one.
    QVERIFY(line.open(radio.devicePath(), 9600));
    QVERIFY(line.write(ReadFrequency));
    // Echo and reply are 170 bits, about 18 ms at 9600 baud, so after 300 ms the answer lies
    // unread on the line when the controller closes it.
    QTest::qWait(300);
    line.close();
    // Nor does a broadcast made while nobody listens wait on the line.
    QTest::qWait(200);
    // The pause before gives the program time to notice that the controller has gone, the one
    // after gives a broadcast time to go out. Both must be over before the line is opened again.
    radio.command(QStringLiteral("tune 145500000"));
    QTest::qWait(200);

    QVERIFY(line.open(radio.devicePath(), 9600));
    QCOMPARE(line.readFor(300), QByteArray());
    QVERIFY(line.write(ReadFrequency));
    // The broadcast was dropped but the tuning was not, so the new controller reads 145.5 MHz.
    const QByteArray tunedAnswer = ReadFrequency + frequencyReply("0000504501");
    QCOMPARE(line.read(tunedAnswer.size(), 5000), tunedAnswer);
}

void tst_VirtualR7000Program::staysIdleWhileNoControllerIsThere()
{
    RadioProcess radio;
    QVERIFY(radio.start());
    ControllerLine line;
    QVERIFY(line.open(radio.devicePath(), 9600));
    QVERIFY(askFrequency(line));
    // A closed controller leaves the device hung up, which must not keep the program busy. Idle
    // it uses well under 1 % of a core; a busy loop on the hang-up takes a large share even of
    // a loaded machine.
    line.close();
    // Lets the work of closing settle first, so that the measurement covers the idle state alone.
    QTest::qWait(200);

    const qint64 pid = radio.process().processId();
    const qint64 before = cpuTicks(pid);
    if (before < 0)
        QSKIP("no /proc/<pid>/stat to read the program's CPU time from");
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(2000);
    // Ticks times 1000 over ticks per second gives milliseconds: at 100 ticks per second, 5 ticks
    // are 50 ms. Multiplying first keeps the integer division from losing the fraction of a
    // second.
    const qint64 usedMs = (cpuTicks(pid) - before) * 1000 / sysconf(_SC_CLK_TCK);
    // Passes below a tenth of one core, so under 200 ms of CPU time in a wait of 2000 ms.
    // Measuring the real elapsed time allows for a wait that overruns.
    QVERIFY2(usedMs * 10 < clock.elapsed(),
             qPrintable(QStringLiteral("used %1 ms of CPU in %2 ms").arg(usedMs).arg(clock.elapsed())));
}

void tst_VirtualR7000Program::registersAsComPortUntilItEnds_data()
{
    QTest::addColumn<QString>("ending");

    QTest::newRow("quit command") << QStringLiteral("quit");
    QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
    QTest::newRow("SIGINT") << QStringLiteral("SIGINT");
}

void tst_VirtualR7000Program::registersAsComPortUntilItEnds()
{
    QFETCH(QString, ending);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // Points the configuration directory at a temporary one, so that the registration stays out of
    // the user's own. It has to happen before the program starts, because a child process takes
    // over its environment at that moment.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Puts the variable back however the test is left, including by a failed check. Declared
    // before the radio, it runs after the radio object is destroyed.
    const auto restore = qScopeGuard([&previous] { qputenv("XDG_CONFIG_HOME", previous); });

    RadioProcess radio;
    QVERIFY(radio.start({QStringLiteral("--register")}));
    // With --register the program prints the name of its port, and the number taken from it is the
    // key for looking up the device path.
    const QString portName = radio.readLine();
    const int number = SerialPortMap::comNumber(portName);
    QVERIFY2(number > 0, qPrintable(portName));
    QCOMPARE(SerialPortMap::devicePath(number), radio.devicePath());

    // Quit is typed to the program like any panel command; the other two rows send the signal they
    // are named after.
    if (ending == QLatin1String("quit"))
        radio.command(ending);
    else
        ::kill(pid_t(radio.process().processId()), ending == QLatin1String("SIGTERM") ? SIGTERM : SIGINT);
    QVERIFY(radio.waitForCleanExit());
    // An empty path means that the number is no longer mapped. Each way of ending must take the
    // registration back, or a dead device would stay listed.
    QCOMPARE(SerialPortMap::devicePath(number), QString());
}

void tst_VirtualR7000Program::refusesBadOptions_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("baud not a rate") << QStringList{"--baud", "9601"};
    QTest::newRow("baud not a number") << QStringList{"--baud", "fast"};
    // Address 00 is the receiver used for broadcasts, so no radio may have it as its own.
    // Addresses are read as hex, which makes 108 below 264, more than a byte can hold.
    QTest::newRow("broadcast address") << QStringList{"--address", "00"};
    QTest::newRow("address not hex") << QStringList{"--address", "0x8g"};
    QTest::newRow("address beyond a byte") << QStringList{"--address", "108"};
    QTest::newRow("unknown option") << QStringList{"--loud"};
}

void tst_VirtualR7000Program::refusesBadOptions()
{
    QFETCH(QStringList, arguments);

    QProcess program;
    // Started with a plain QProcess, as the program should end by itself and offer no device. The
    // path is a string literal macro supplied by the build.
    program.start(QStringLiteral(VIRTUAL_R7000_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Exit code 2 together with a normal exit tells a refused option from a crash. Standard output
    // must stay empty, so nothing there can be mistaken for a port name or a device path.
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

QTEST_MAIN(tst_VirtualR7000Program)
#include "tst_VirtualR7000Program.moc"

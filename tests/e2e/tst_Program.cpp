// SPDX-License-Identifier: GPL-3.0-or-later
// The vexar program itself: headless mode serving rigctl against the virtual receiver and
// ending on a signal, and the window closing on a signal as its close button closes it.

#include "bookmarks/BookmarkFile.h"
#include "tests/e2e/RigctlClient.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

QString userHive()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar/HKEY_CURRENT_USER.reg");
}

QByteArray hiveText()
{
    QFile file(userHive());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// vexar --headless on the virtual radio's port, serving rigctld clients on a free loopback port,
// with what it has logged so far.
struct HeadlessVexar
{
    // inChild runs in the program's process before it starts (a limit of the operating system's).
    explicit HeadlessVexar(const VirtualRadio& line, const QStringList& more = {},
                           const std::function<void()>& inChild = {})
    {
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { log += process.readAllStandardError(); });
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.start(QStringLiteral(VEXAR_PROGRAM),
                      QStringList{"--headless", "--port", line.portName(), "--rigctld", "0"} + more);
    }
    ~HeadlessVexar()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(30000))
            process.kill();
    }

    // False when the program ended, or did not log the text in time.
    bool waitForLog(const QByteArray& text)
    {
        return QTest::qWaitFor([&] { return log.contains(text) || process.state() == QProcess::NotRunning; }, 30000)
            && log.contains(text);
    }
    quint16 port() const
    {
        static const QRegularExpression listening(QStringLiteral("serving rigctld clients on 127.0.0.1:(\\d+)"));
        return quint16(listening.match(QString::fromUtf8(log)).captured(1).toUInt());
    }
    // The answers to one client's commands, which end with its quit.
    QByteArray ask(const QByteArray& commands) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        if (!socket.waitForConnected(5000))
            return "<no connection>";
        socket.write(commands + "q\n");
        QByteArray answers;
        [[maybe_unused]] const bool ended = QTest::qWaitFor(
            [&] {
                answers += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            10000);
        answers += socket.readAll();
        // The quit's own answer ends them.
        if (answers.endsWith("RPRT 0\n"))
            answers.chop(7);
        return answers;
    }

    QProcess process;
    QByteArray log;
};

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void headlessServesUntilSignalled_data();
    void headlessServesUntilSignalled();
    void headlessRefusesAPortItCannotOpen();
    void headlessListeningLog();
    void headlessTellsOfAnUnwritableListeningLogOnce();
    void headlessTellsOfASilentRadioOnce();
    void headlessFollowsTheFrontPanel();
    void headlessReportsTheFrontPanelMode();
    void headlessTakesTheGhzBand_data();
    void headlessTakesTheGhzBand();
    void windowClosesOnSignal_data();
    void windowClosesOnSignal();
    void unknownOptionIsAUsageError();
};

void TestProgram::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void TestProgram::headlessServesUntilSignalled_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestProgram::headlessServesUntilSignalled()
{
    QFETCH(int, number);
    if (RigctlClient::program().isEmpty())
        QSKIP("rigctl is not on PATH (Debian package libhamlib-utils)");
    VirtualRadio line;
    QProcess vexar;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display of any kind.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    vexar.setProcessEnvironment(environment);
    vexar.start(QStringLiteral(VEXAR_PROGRAM), {"--headless", "--port", line.portName(), "--rigctld", "0"});

    // It says where it listens, and when it has found the radio.
    QByteArray log;
    const QRegularExpression listening(QStringLiteral("serving rigctld clients on 127.0.0.1:(\\d+)"));
    QVERIFY(QTest::qWaitFor(
        [&] {
            log += vexar.readAllStandardError();
            return log.contains("found the radio") || vexar.state() == QProcess::NotRunning;
        },
        30000));
    const auto match = listening.match(QString::fromUtf8(log));
    QVERIFY2(match.hasMatch(), log.constData());
    RigctlClient client(quint16(match.captured(1).toUInt()));

    QCOMPARE(client.run({"f", "F", "433920000", "f"}), QStringLiteral("145000000\n433920000"));
    QCOMPARE(line.radio.frequency(), 433'920'000);

    ::kill(pid_t(vexar.processId()), number);
    QVERIFY(QTest::qWaitFor([&] { return vexar.state() == QProcess::NotRunning; }, 30000));
    log += vexar.readAllStandardError();
    QCOMPARE(vexar.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vexar.exitCode(), 0);
    QVERIFY2(log.contains("connected") && log.contains("disconnected") && log.contains("released"), log.constData());
}

void TestProgram::headlessRefusesAPortItCannotOpen()
{
    QProcess vexar;
    vexar.start(QStringLiteral(VEXAR_PROGRAM), {"--headless", "--port", "COM250", "--rigctld", "0"});
    QVERIFY(vexar.waitForFinished(30000));
    QCOMPARE(vexar.exitCode(), 1);
    QVERIFY(vexar.readAllStandardError().contains("cannot open COM250"));
}

// --listening-log in headless mode: the radio's rest on a bookmarked frequency, tuned at its front
// panel, is appended with the bookmark's name.
void TestProgram::headlessListeningLog()
{
    BookmarkFile().save({{QStringLiteral("Weather 1"), 162'550'000, rmFMN, {}, {}}});
    QTemporaryDir folder;
    const QString logPath = folder.filePath(QStringLiteral("listening.csv"));
    VirtualRadio line;
    {
        // A stay shorter than the default 2 s is a rest when the command line says so.
        HeadlessVexar vexar(line, {"--listening-log", logPath, "--listening-rest", "1"});
        QVERIFY2(vexar.waitForLog("found the radio"), vexar.log.constData());
        line.radio.tune(162'550'000);
        QTest::qWait(1'700);
        line.radio.tune(145'000'000);
        QTest::qWait(300);
    }

    QFile file(logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // CSV lines end in CR LF.
    const QList<QByteArray> lines = file.readAll().trimmed().replace("\r\n", "\n").split('\n');
    QCOMPARE(lines.first(), QByteArray("Start,Hertz,Mode,Seconds,Bookmark,Recordings"));
    QVERIFY2(
        std::any_of(lines.begin(), lines.end(),
                    [](const QByteArray& row) { return row.contains(",162550000,") && row.endsWith(",Weather 1,"); }),
        file.fileName().toUtf8());
    QFile::remove(BookmarkFile::defaultPath());
}

// A --listening-log file that stops taking rows (here it has reached the largest file the program
// may write, as a full disk would stop it) is told once on standard error, not at every row, and
// the program goes on serving.
void TestProgram::headlessTellsOfAnUnwritableListeningLogOnce()
{
    QTemporaryDir folder;
    const QString logPath = folder.filePath(QStringLiteral("listening.csv"));
    {
        // Larger than any other file the program writes, so that only the log meets the limit.
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("Start,Hertz,Mode,Seconds,Bookmark,Recordings\r\n");
        for (int i = 0; i < 2000; ++i)
            log.write("2025-03-01T14:03:05+01:00,145000000,FMN,3.0,,\r\n");
    }
    const rlim_t limit = rlim_t(QFileInfo(logPath).size());
    VirtualRadio line;
    HeadlessVexar vexar(line, {"--listening-log", logPath, "--listening-rest", "1"}, [limit] {
        // Past the limit a write fails (EFBIG) instead of ending the program.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
    });
    QVERIFY2(vexar.waitForLog("found the radio"), vexar.log.constData());
    for (const qint64 hertz : {162'550'000, 145'500'000, 433'920'000, 145'000'000}) {
        line.radio.tune(hertz);
        QTest::qWait(1'400);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(vexar.log.contains("could not be written"), vexar.log.constData(), 10000);
    QCOMPARE(vexar.log.count("could not be written"), 1);
    QVERIFY2(vexar.log.contains(logPath.toUtf8()), vexar.log.constData());
    QCOMPARE(QFileInfo(logPath).size(), qint64(limit));
    QCOMPARE(vexar.process.state(), QProcess::Running);
    QCOMPARE(vexar.ask("f\n"), QByteArray("145000000\n"));
}

void TestProgram::headlessTellsOfASilentRadioOnce()
{
    VirtualRadio line;
    line.radio.setSilent(true);
    HeadlessVexar vexar(line);
    QVERIFY(vexar.waitForLog("no reply from the radio"));
    // Two more searches, each of two read requests, have come and gone unanswered.
    QVERIFY(QTest::qWaitFor([&] { return line.framesSent().size() >= 6; }, 30000));
    QTest::qWait(1000);
    QCOMPARE(vexar.log.count("looking for the radio"), 1);
    QVERIFY2(vexar.log.count("no reply from the radio") == 1, vexar.log.constData());
}

void TestProgram::headlessFollowsTheFrontPanel()
{
    VirtualRadio line;
    line.radio.setSilent(true);
    HeadlessVexar vexar(line);
    QVERIFY(vexar.waitForLog("no reply from the radio"));
    // A broadcast broken off while the radio is still being looked for: the broadcasts' matcher
    // gives up on it after 275 ms and is off until the search succeeds.
    line.radio.injectRaw(QByteArray::fromHex("FEFE0008000000"));
    QTest::qWait(600);
    line.radio.setSilent(false);
    QVERIFY(vexar.waitForLog("found the radio"));

    line.radio.tune(433'920'000);
    QTRY_COMPARE_WITH_TIMEOUT(vexar.ask("f\n"), QByteArray("433920000\n"), 10000);
}

void TestProgram::headlessReportsTheFrontPanelMode()
{
    VirtualRadio line;
    HeadlessVexar vexar(line);
    QVERIFY(vexar.waitForLog("found the radio"));

    line.radio.setMode(virtualr7000::Mode::AM);
    QTRY_COMPARE_WITH_TIMEOUT(vexar.ask("m\n"), QByteArray("AM\n6000\n"), 10000);
    line.radio.setMode(virtualr7000::Mode::FMW);
    // Wide FM's passband in the plain form is 0, "the mode's normal one", which loggers that
    // take any large number for the frequency cannot mistake.
    QTRY_COMPARE_WITH_TIMEOUT(vexar.ask("m\n"), QByteArray("WFM\n0\n"), 10000);
}

void TestProgram::headlessTakesTheGhzBand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("stored"); // the window's stored swGHZ, or nothing
    QTest::addColumn<bool>("ghz");
    QTest::newRow("nothing stored") << QStringList{} << QByteArray() << false;
    QTest::newRow("stored on") << QStringList{} << QByteArray("00000001") << true;
    QTest::newRow("stored on, told off") << QStringList{"--ghz-band", "off"} << QByteArray("00000001") << false;
    QTest::newRow("told on") << QStringList{"--ghz-band", "on"} << QByteArray() << true;
}

void TestProgram::headlessTakesTheGhzBand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, stored);
    QFETCH(bool, ghz);
    QFile::remove(userHive());
    if (!stored.isEmpty()) {
        QDir().mkpath(QFileInfo(userHive()).path());
        QFile hive(userHive());
        QVERIFY(hive.open(QIODevice::WriteOnly));
        hive.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\r\n"
                   "\"Port\"=dword:00000000\r\n\"Rate\"=dword:00000001\r\n\"Parity\"=dword:00000000\r\n"
                   "\"DataBits\"=dword:00000001\r\n\"StopBits\"=dword:00000000\r\n\"RadioAddr\"=dword:00000002\r\n"
                   "\"LastRecFreq\"=dword:0000000a\r\n\"Bigerizer\"=dword:00000001\r\n\"swGHZ\"=dword:"
                   + stored + "\r\n");
    }
    VirtualRadio line;
    HeadlessVexar vexar(line, arguments);
    QVERIFY2(vexar.waitForLog("found the radio"), vexar.log.constData());
    // A frequency in the GHz band is reached only with the band switch on.
    const QByteArray answer = vexar.ask("F 1296000000\nf\n");
    QVERIFY2(answer.startsWith(ghz ? "RPRT 0\n1296000000\n" : "RPRT -"), answer.constData());
    QFile::remove(userHive());
}

void TestProgram::windowClosesOnSignal_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestProgram::windowClosesOnSignal()
{
    QFETCH(int, number);
    QFile::remove(userHive());
    VirtualRadio line;
    QProcess vexar;
    vexar.setProcessChannelMode(QProcess::ForwardedChannels);
    vexar.start(QStringLiteral(VEXAR_PROGRAM), {});
    // A first run creates the receiver's settings key at once, and fills it only at close.
    QVERIFY(QTest::qWaitFor([] { return hiveText().contains("R7000]"); }, 30000));
    QVERIFY(!hiveText().contains("LastRecFreq"));

    ::kill(pid_t(vexar.processId()), number);
    QVERIFY(QTest::qWaitFor([&] { return vexar.state() == QProcess::NotRunning; }, 30000));
    QCOMPARE(vexar.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vexar.exitCode(), 0);
    QVERIFY(hiveText().contains("\"LastRecFreq\"=dword:"));
}

void TestProgram::unknownOptionIsAUsageError()
{
    QProcess vexar;
    vexar.start(QStringLiteral(VEXAR_PROGRAM), {"--headless", "--rigctld", "localhost:x"});
    QVERIFY(vexar.waitForFinished(30000));
    QCOMPARE(vexar.exitCode(), 2);
}

QTEST_MAIN(TestProgram)
#include "tst_Program.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The vexar program itself: headless mode serving rigctl against the virtual receiver and
// ending on a signal, and the window closing on a signal as its close button closes it.

#include "bookmarks/BookmarkFile.h"
#include "tests/e2e/RigctlClient.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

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
    QProcess vexar;
    vexar.start(QStringLiteral(VEXAR_PROGRAM),
                {"--headless", "--port", line.portName(), "--rigctld", "0", "--listening-log", logPath});
    QByteArray log;
    QVERIFY(QTest::qWaitFor(
        [&] {
            log += vexar.readAllStandardError();
            return log.contains("found the radio") || vexar.state() == QProcess::NotRunning;
        },
        30000));
    QVERIFY2(log.contains("found the radio"), log.constData());
    line.radio.tune(162'550'000);
    QTest::qWait(2'500);
    line.radio.tune(145'000'000);
    QTest::qWait(300);
    ::kill(pid_t(vexar.processId()), SIGTERM);
    QVERIFY(QTest::qWaitFor([&] { return vexar.state() == QProcess::NotRunning; }, 30000));
    QCOMPARE(vexar.exitCode(), 0);

    QFile file(logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // CSV lines end in CR LF.
    const QList<QByteArray> lines = file.readAll().trimmed().replace("\r\n", "\n").split('\n');
    QCOMPARE(lines.first(), QByteArray("Start,Hertz,Mode,Seconds,Bookmark"));
    QVERIFY2(std::any_of(lines.begin(), lines.end(),
                         [](const QByteArray& row) {
                             return row.contains(",162550000,") && row.endsWith(",Weather 1");
                         }),
             file.fileName().toUtf8());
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

// SPDX-License-Identifier: GPL-3.0-or-later
// --scan in headless mode against the virtual receiver heard through a private PulseAudio: the
// stop on a signal told on standard error, its row in the --listening-log file with its
// recording and the list's name, a client's tuning pausing the scan, clients stopping and
// starting it, and a name that names no list refused before anything is opened.

#include "tests/e2e/HeadlessProgram.h"
#include "tests/e2e/RigctlClient.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tests/unit/server/RawClient.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/SpeakerOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace virtualr7000;

namespace {

constexpr int StartMs = 30000;
const QString Range = QStringLiteral("145.0-145.1:12.5k:FMN");

} // namespace

class tst_HeadlessScan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stopsLogsAndPauses();
    void badListRefused_data();
    void badListRefused();

private:
    std::unique_ptr<PrivatePulseAudio> m_pulse;
};

void tst_HeadlessScan::initTestCase()
{
    m_pulse = std::make_unique<PrivatePulseAudio>();
    if (!m_pulse->isRunning())
        QSKIP(qPrintable(QStringLiteral("no private sound server: %1").arg(m_pulse->why())));
}

void tst_HeadlessScan::stopsLogsAndPauses()
{
    VirtualRadio line;
    QVERIFY2(line.isValid(), qPrintable(line.error()));
    FrontPanel panel(line.radio);
    SpeakerOutput speaker([&] { return panel.activeFrequencies().contains(line.radio.frequency()); });
    QVERIFY2(speaker.start(QLatin1String(PrivatePulseAudio::SinkName)), qPrintable(speaker.error()));

    QTemporaryDir folder;
    const QString logPath = folder.filePath(QStringLiteral("log.csv"));
    const QString recordings = folder.filePath(QStringLiteral("recordings"));
    HeadlessProgram program(line, {QStringLiteral("--audio-input"), QStringLiteral("Receiver-line"),
                                   QStringLiteral("--squelch"), QStringLiteral("-40:-43:300"), QStringLiteral("--record"),
                                   recordings, QStringLiteral("--listening-log"), logPath, QStringLiteral("--scan"),
                                   Range, QStringLiteral("--scan-timing"), QStringLiteral("200:40:500")});
    const quint16 port = program.waitUntilServing();
    QVERIFY2(port != 0, program.log().constData());
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("scanning " + Range.toUtf8() + ": 9 channels"),
                              program.log().constData(), StartMs);

    QCOMPARE(panel.execute(QStringLiteral("active 145050000")), QString());
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("scan stopped at 145.0500 MHz"), program.log().constData(), 20000);
    // Clients read the stop.
    QCOMPARE(RigctlClient(port).run({QStringLiteral("f")}), QStringLiteral("145050000"));
    QCOMPARE(panel.execute(QStringLiteral("active")), QString());
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("scan goes on after"), program.log().constData(), 20000);

    // The row of the stop, with its recording.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(logPath).size() > 60, 5000);
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray rows = log.readAll();
    QVERIFY2(rows.contains(",145050000,FMN,"), rows.constData());
    QVERIFY2(rows.contains(",scan " + Range.toUtf8() + ","), rows.constData());
    const QStringList files = QDir(recordings).entryList({QStringLiteral("*.flac")});
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().contains(QStringLiteral("_145050000_FMN")), qPrintable(files.first()));
    QVERIFY2(rows.contains(files.first().toUtf8()), rows.constData());
    // Only the stop made a row of the scan's: the sweep's channels made none.
    QCOMPARE(rows.count(",scan "), 1);
    for (const char* swept : {",145000000,", ",145012500,", ",145025000,", ",145037500,", ",145062500,"})
        QVERIFY2(!rows.contains(swept) || rows.indexOf(swept) < rows.indexOf(",scan "), rows.constData());

    // A client's tuning pauses the scan, and the radio stays where the client put it.
    QCOMPARE(RigctlClient(port).run({QStringLiteral("F"), QStringLiteral("146000000")}), QString());
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("Scan paused: the radio was tuned to 146.0000 MHz"),
                              program.log().constData(), 5000);
    QTest::qWait(1000);
    QCOMPARE(line.radio.frequency(), 146'000'000);

    // Hamlib's rigctl stops the scan. Its 4.5 library starts none (it learns no scan operation
    // from a server and refuses a VFO scan itself): the start goes as the protocol's text.
    QCOMPARE(RigctlClient(port).run({QStringLiteral("g"), QStringLiteral("STOP"), QStringLiteral("0")}), QString());
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("vexar: scan stopped\n"), program.log().constData(), 5000);
    RawClient client(port);
    QVERIFY(client.send("g VFO 0\n"));
    QCOMPARE(client.read(7), QByteArray("RPRT 0\n"));
    QTRY_COMPARE_WITH_TIMEOUT(program.log().count("scanning " + Range.toUtf8() + ": 9 channels"), 2, 5000);
}

void tst_HeadlessScan::badListRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");

    QTest::newRow("unknown name") << "Marine" << "error: no scan: No scan list and no bookmark tag is named 'Marine'";
    QTest::newRow("range outside the bands")
        << "10-20:25k" << "error: no scan: The range 10-20:25k is not within one band: Outside the bands 25-1000, 1025-2000 MHz";
    QTest::newRow("step below 100 Hz")
        << "145-146:50Hz" << "error: no scan: The step 50Hz is too small: at least 100 Hz, the receiver's own step";
}

// Said once, and nothing opened: the port stays free.
void tst_HeadlessScan::badListRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, said);

    VirtualRadio line;
    QVERIFY2(line.isValid(), qPrintable(line.error()));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VEXAR_PROGRAM),
                  {QStringLiteral("--headless"), QStringLiteral("--port"), line.portName(), QStringLiteral("--rigctld"),
                   QStringLiteral("0"), QStringLiteral("--audio-input"), QStringLiteral("Receiver-line"),
                   QStringLiteral("--scan"), name});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(errors.contains(said + u'\n'), qPrintable(errors));
    QCOMPARE(errors.count(QStringLiteral("no scan")), 1);
    QVERIFY(line.wire().isEmpty());
}

QTEST_GUILESS_MAIN(tst_HeadlessScan)
#include "tst_HeadlessScan.moc"

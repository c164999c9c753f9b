// SPDX-License-Identifier: GPL-3.0-or-later
// Real clients against the vexar program in headless mode on the virtual receiver: Hamlib's
// rigctl and python3-hamlib (both as "NET rigctl", model 2), and a client that half-closes.

#include "tests/e2e/HeadlessProgram.h"
#include "tests/e2e/RigctlClient.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tests/unit/server/RawClient.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Debian's python3-hamlib belongs to the system's Python, which may not be the first on PATH.
QString pythonWithHamlib()
{
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (python.isEmpty())
            continue;
        QProcess probe;
        probe.start(python, {"-c", "import Hamlib"});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return QString();
}

// Runs a python3-hamlib script against the port; its standard output, trimmed.
QString runPython(const QString& python, quint16 port, const QString& body)
{
    const QString script = QStringLiteral("import Hamlib\n"
                                          "Hamlib.rig_set_debug(Hamlib.RIG_DEBUG_NONE)\n"
                                          "rig = Hamlib.Rig(2)\n"
                                          "rig.set_conf('rig_pathname', '127.0.0.1:%1')\n"
                                          "rig.open()\n"
                                          "%2"
                                          "rig.close()\n")
                               .arg(port)
                               .arg(body);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(python, {"-c", script});
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("<python did not finish>");
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class tst_RigctlClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rigctlTunesAndSetsTheMode();
    void pythonHamlibTunesAndSetsTheMode();
    void halfClosedClientGetsTheRadiosAnswers();
    void severalCommandsOnALine();
    void modeAnsweredRightAfterStart();
    void wideFmReadRightByEveryClient();
    void rigctlAgreesWithTheServersOwnAnswers_data();
    void rigctlAgreesWithTheServersOwnAnswers();

private:
    std::unique_ptr<VirtualRadio> m_line;
    std::unique_ptr<HeadlessProgram> m_program;
    quint16 m_port = 0;
};

void tst_RigctlClients::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void tst_RigctlClients::init()
{
    m_line = std::make_unique<VirtualRadio>();
    m_program = std::make_unique<HeadlessProgram>(*m_line);
    m_port = m_program->waitUntilServing();
    QVERIFY2(m_port != 0, m_program->log().constData());
}

void tst_RigctlClients::cleanup()
{
    m_program.reset();
    m_line.reset();
}

void tst_RigctlClients::rigctlTunesAndSetsTheMode()
{
    if (RigctlClient::program().isEmpty())
        QSKIP("rigctl is not on PATH (Debian package libhamlib-utils)");
    QCOMPARE(RigctlClient(m_port).run({"f", "F", "433920000", "f", "M", "AM", "0", "v"}),
             QStringLiteral("145000000\n433920000\nVFOA"));
    // rigctl remembers the mode it set: the read must come from a client of its own.
    QCOMPARE(RigctlClient(m_port).run({"m"}), QStringLiteral("AM\n6000"));
    QCOMPARE(m_line->radio.frequency(), 433'920'000);
    QCOMPARE(m_line->radio.mode(), VirtualR7000::Mode::AM);
}

void tst_RigctlClients::pythonHamlibTunesAndSetsTheMode()
{
    const QString python = pythonWithHamlib();
    if (python.isEmpty())
        QSKIP("python3 cannot import Hamlib (Debian package python3-hamlib)");
    const QString output = runPython(python, m_port,
                                     QStringLiteral("print(int(rig.get_freq()))\n"
                                                    "rig.set_freq(Hamlib.RIG_VFO_CURR, 145500000)\n"
                                                    "print(int(rig.get_freq()))\n"
                                                    "rig.set_mode(Hamlib.RIG_MODE_WFM)\n"
                                                    "print(rig.error_status)\n"));
    QCOMPARE(output, QStringLiteral("145000000\n145500000\n0"));
    // Hamlib remembers the mode it set: the read must come from a client of its own.
    QCOMPARE(runPython(python, m_port,
                       QStringLiteral("mode, width = rig.get_mode()\nprint(Hamlib.rig_strrmode(mode), width)\n")),
             QStringLiteral("WFM 150000"));
    QCOMPARE(m_line->radio.frequency(), 145'500'000);
    QCOMPARE(m_line->radio.mode(), VirtualR7000::Mode::FMW);
}

void tst_RigctlClients::halfClosedClientGetsTheRadiosAnswers()
{
    // The tuning is confirmed by the radio after the client has stopped sending.
    RawClient client(m_port);
    QVERIFY(client.send("F 433920000\nf\n"));
    client.shutdownSending();
    QCOMPARE(client.readToEnd(), QByteArray("RPRT 0\n433920000\n"));
    QCOMPARE(m_line->radio.frequency(), 433'920'000);
}

void tst_RigctlClients::severalCommandsOnALine()
{
    // Once a mode is known, as CQRLOG polls: its older "fmv" and its newer "+f +m ".
    RawClient client(m_port);
    QVERIFY(client.send("M USB 0\n"));
    QCOMPARE(client.read(7), QByteArray("RPRT 0\n"));
    const QByteArray plain = "145000000\nUSB\n2800\nVFOA\n";
    const QByteArray extended =
        "get_freq:\nFrequency: 145000000\nRPRT 0\nget_mode:\nMode: USB\nPassband: 2800\nRPRT 0\n";
    QVERIFY(client.send("fmv\n"));
    QCOMPARE(client.read(plain.size()), plain);
    QVERIFY(client.send("+f +m \n"));
    QCOMPARE(client.read(extended.size()), extended);
}

// Needs headless mode to read the radio's mode once it has found the radio, as the window does.
void tst_RigctlClients::modeAnsweredRightAfterStart()
{
    RawClient client(m_port);
    QVERIFY(client.send("m\n"));
    QCOMPARE(client.read(9), QByteArray("FM\n15000\n"));
}

void tst_RigctlClients::wideFmReadRightByEveryClient()
{
    RawClient client(m_port);
    QVERIFY(client.send("M WFM 0\n"));
    QCOMPARE(client.read(7), QByteArray("RPRT 0\n"));
    // CQRLOG's fmv poll: a passband of 150000 would read as the frequency.
    const QByteArray plain = "145000000\nWFM\n0\nVFOA\n";
    QVERIFY(client.send("fmv\n"));
    QCOMPARE(client.read(plain.size()), plain);
    if (RigctlClient::program().isEmpty())
        QSKIP("rigctl is not on PATH (Debian package libhamlib-utils)");
    // Hamlib reads 0 as the mode's normal passband, and takes that from the state dump.
    QCOMPARE(RigctlClient(m_port).run({"m", "get_vfo_info", "VFOA"}),
             QStringLiteral("WFM\n150000\n145000000\nWFM\n150000\n0\n0"));
}

void tst_RigctlClients::rigctlAgreesWithTheServersOwnAnswers_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QByteArray>("line");
    // rigctl -m 2 answers these from what it has learnt of the receiver, without asking the
    // server: what it prints and what the server answers a client that asks must agree.
    QTest::newRow("a VFO's information") << QStringList{"get_vfo_info", "VFOA"} << QByteArray("\\get_vfo_info VFOA\n");
    QTest::newRow("wide FM's passbands") << QStringList{"get_mode_bandwidths", "WFM"}
                                        << QByteArray("\\get_mode_bandwidths WFM\n");
    QTest::newRow("AM's passbands") << QStringList{"get_mode_bandwidths", "AM"} << QByteArray("\\get_mode_bandwidths AM\n");
    QTest::newRow("the separator") << QStringList{"get_separator"} << QByteArray("\\get_separator\n");
}

void tst_RigctlClients::rigctlAgreesWithTheServersOwnAnswers()
{
    QFETCH(QStringList, command);
    QFETCH(QByteArray, line);
    if (RigctlClient::program().isEmpty())
        QSKIP("rigctl is not on PATH (Debian package libhamlib-utils)");
    const QString printed = RigctlClient(m_port).run(command);
    RawClient client(m_port);
    QVERIFY(client.send(line));
    client.shutdownSending();
    QByteArray answer = client.readToEnd();
    if (answer.endsWith("RPRT 0\n"))
        answer.chop(7);
    QCOMPARE(printed, QString::fromLatin1(answer).trimmed());
}

QTEST_MAIN(tst_RigctlClients)
#include "tst_RigctlClients.moc"

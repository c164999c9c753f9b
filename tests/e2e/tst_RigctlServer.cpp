// SPDX-License-Identifier: GPL-3.0-or-later
// The network server on the receiver window, driven by Hamlib's rigctl against the virtual
// receiver on a pseudo-terminal: what the clients read and set, what goes on the line, and how
// the window follows.

#include "tests/e2e/ConnectedWindow.h"
#include "tests/e2e/RigctlClient.h"

#include "frequency/BandPlan.h"
#include "link/ReceiverLink.h"
#include "platform/registry/Registry.h"
#include "server/RigctlServer.h"

#include <QAction>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QTcpSocket>
#include <QTest>

namespace {

QByteArray frame(const char* hexBytes)
{
    return hex(QByteArray::fromHex(hexBytes));
}

const QByteArray ReadFrequency = frame("FEFE080103FD");

// A window connected to the virtual receiver and sharing it on a free loopback port.
struct SharedRadio : RadioAndWindow
{
    SharedRadio()
    {
        flickSwitch();
        window->ShareRadio(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return window->SharingServer()->serverPort(); }
    QString rigctl(const QStringList& commands) { return RigctlClient(port()).run(commands); }
};

// One raw client: what it reads back within the time given.
QByteArray exchange(quint16 port, const QByteArray& sent, qsizetype expected, int timeoutMs = 10000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return "<no connection>";
    socket.write(sent);
    QByteArray answer;
    // Whatever came in time is the answer; a short one fails the comparison that follows.
    [[maybe_unused]] const bool complete = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return answer.size() >= expected || socket.state() != QAbstractSocket::ConnectedState;
        },
        timeoutMs);
    return answer + socket.readAll();
}

// One raw client: what it reads back up to and including the line that ends the answer.
QByteArray exchangeUntil(quint16 port, const QByteArray& sent, const QByteArray& lastLine)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return "<no connection>";
    socket.write(sent);
    QByteArray answer;
    [[maybe_unused]] const bool complete = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return answer.endsWith(lastLine) || socket.state() != QAbstractSocket::ConnectedState;
        },
        10000);
    return answer;
}

} // namespace

class TestRigctlServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWithoutBusTraffic();
    void tunesAsTheFrequencyPropertyDoes();
    void refusesUnreachableFrequencies_data();
    void refusesUnreachableFrequencies();
    void badFrequencyArguments_data();
    void badFrequencyArguments();
    void pipelinedCommandsAnswerInOrder();
    void lostPortAnswersAWaitingTuning_data();
    void lostPortAnswersAWaitingTuning();
    void setsTheMode_data();
    void setsTheMode();
    void memoryChannelsOnTheWire();
    void seesTheFrontPanel();
    void twoClientsAtOnce();
    void garbageThenAGoodCommand();
    void extendedResponses();
    void cutsOffEndlessLines_data();
    void cutsOffEndlessLines();
    void dumpStateRangesAreTheReceivers();
    void simulatedFrequency();
    void simulatedFrequencyWithThePortClosed();
    void noRadioIsAnError();
    void menuRemembersSharing_data();
    void menuRemembersSharing();
};

void TestRigctlServer::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
    if (RigctlClient::program().isEmpty())
        QSKIP("rigctl is not on PATH (Debian package libhamlib-utils)");
}

void TestRigctlServer::readsWithoutBusTraffic()
{
    SharedRadio rig;
    QVERIFY(rig.probe->FOpen());
    rig.line.clearWire();

    QCOMPARE(rig.rigctl({"f", "v", "t"}), QStringLiteral("145000000\nVFOA\n0"));
    QCOMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>());
}

void TestRigctlServer::tunesAsTheFrequencyPropertyDoes()
{
    SharedRadio rig;
    rig.line.clearWire();

    QCOMPARE(rig.rigctl({"F", "145500000", "f"}), QStringLiteral("145500000"));
    QCOMPARE(hexAll(rig.line.framesSent()),
             (QList<QByteArray>{frame("FEFE0801050000504501FD"), ReadFrequency, ReadFrequency}));
    QCOMPARE(rig.line.radio.frequency(), 145'500'000);
    // The window followed the radio's reports.
    QCOMPARE(rig.window->property("Frequency").toLongLong(), 145'500'000);
    QCOMPARE(rig.probe->FFreq(), 145'500'000);
}

void TestRigctlServer::refusesUnreachableFrequencies_data()
{
    QTest::addColumn<QString>("hertz");
    QTest::newRow("below 25 MHz") << QStringLiteral("24999999");
    QTest::newRow("the gap at 1 GHz") << QStringLiteral("1000000000");
    QTest::newRow("the top of the gap") << QStringLiteral("1024999999");
    QTest::newRow("GHz band, switch in the lower band") << QStringLiteral("1296000000");
    QTest::newRow("from 2 GHz") << QStringLiteral("2000000000");
    QTest::newRow("not a number") << QStringLiteral("fast");
}

void TestRigctlServer::refusesUnreachableFrequencies()
{
    QFETCH(QString, hertz);
    SharedRadio rig;
    rig.line.clearWire();

    const QString output = rig.rigctl({"F", hertz, "f"});
    QVERIFY2(output.contains(QStringLiteral("set_freq: error")), qPrintable(output));
    QVERIFY2(output.endsWith(QStringLiteral("145000000")), qPrintable(output));
    QCOMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>());
}

void TestRigctlServer::badFrequencyArguments_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::newRow("negative") << QByteArray("-145500000");
    QTest::newRow("negative, as a real number") << QByteArray("-1.455e8");
    QTest::newRow("not a number") << QByteArray("fast");
}

// A bad argument (RIG_EINVAL), not a frequency the band switch refuses (RIG_ERJCTED).
void TestRigctlServer::badFrequencyArguments()
{
    QFETCH(QByteArray, argument);
    SharedRadio rig;
    rig.line.clearWire();

    QCOMPARE(exchange(rig.port(), "F " + argument + "\nf\n", 18), QByteArray("RPRT -1\n145000000\n"));
    QCOMPARE(hexAll(rig.line.framesSent()), QList<QByteArray>());
}

// A read after a tuning on the same line waits for the tuning: the answers come in order.
void TestRigctlServer::pipelinedCommandsAnswerInOrder()
{
    SharedRadio rig;
    QCOMPARE(exchange(rig.port(), "F 146520000\nf\nF 433920000\nf\n", 34),
             QByteArray("RPRT 0\n146520000\nRPRT 0\n433920000\n"));
}

void TestRigctlServer::lostPortAnswersAWaitingTuning_data()
{
    QTest::addColumn<bool>("unplugged"); // else switched off
    QTest::newRow("line lost") << true;
    QTest::newRow("switched off") << false;
}

// A tuning that waits on the radio ends with the port: no confirmation can come any more.
void TestRigctlServer::lostPortAnswersAWaitingTuning()
{
    QFETCH(bool, unplugged);
    SharedRadio rig;
    rig.line.clearWire();
    rig.line.radio.setSilent(true);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, rig.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("F 146520000\n");
    // The set frame is out: the client now waits for the radio's report.
    QTRY_VERIFY(!rig.line.framesSent().isEmpty());
    QTest::qWait(100);
    QCOMPARE(socket.bytesAvailable(), 0);

    QElapsedTimer ending;
    ending.start();
    if (unplugged)
        rig.line.unplug();
    else
        rig.flickSwitch();
    QTRY_VERIFY_WITH_TIMEOUT(socket.canReadLine(), 10000);
    const qint64 elapsed = ending.elapsed();
    QCOMPARE(socket.readAll(), QByteArray("RPRT -6\n"));
    // Well before the two seconds a tuning waits for its confirmation.
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
}

void TestRigctlServer::setsTheMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<int>("windowMode");
    QTest::newRow("AM") << QStringLiteral("AM") << frame("FEFE08010602FD") << QStringLiteral("AM\n6000") << int(rmAM);
    QTest::newRow("wide FM") << QStringLiteral("WFM") << frame("FEFE08010605FD") << QStringLiteral("WFM\n150000")
                             << int(rmFMW);
    QTest::newRow("narrow FM") << QStringLiteral("FM") << frame("FEFE0801060502FD") << QStringLiteral("FM\n15000")
                               << int(rmFMN);
    QTest::newRow("LSB takes the SSB frame")
        << QStringLiteral("LSB") << frame("FEFE0801060500FD") << QStringLiteral("USB\n2800") << int(rmSSB);
}

void TestRigctlServer::setsTheMode()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, frame);
    QFETCH(QString, reported);
    QFETCH(int, windowMode);
    SharedRadio rig;
    rig.line.clearWire();

    // rigctl remembers what it set: the read must come from a client of its own.
    QCOMPARE(rig.rigctl({"M", mode, "0"}), QString());
    QCOMPARE(rig.rigctl({"m"}), reported);
    const QList<QByteArray> frames = hexAll(rig.line.framesSent());
    QVERIFY(!frames.isEmpty());
    for (const QByteArray& sent : frames)
        QCOMPARE(sent, frame);
    QCOMPARE(int(rig.probe->FMode()), windowMode);
}

// rigctl reaches the memory channels: the frames each command puts on the line, and what the
// clients and the window read after each, the radio showing a channel, a blank one or the VFO.
// A blank channel has no mode to read.
void TestRigctlServer::memoryChannelsOnTheWire()
{
    SharedRadio rig;
    rig.line.radio.memory().store(5, {433'920'000, virtualr7000::Mode::AM});
    rig.line.clearWire();

    // Without "set_cache 0" rigctl would answer a read from what it read last, whatever the
    // commands since did to the radio. "G ?" is answered by rigctl itself, from the operations
    // the server offered.
    QCOMPARE(rig.rigctl(QStringLiteral("set_cache 0 G ? V MEM E 5 e f m G FROM_VFO f m G MCL V VFOA v e").split(' ')),
             QStringLiteral("FROM_VFO MCL \n5\n433920000\nAM\n6000\n145000000\nFM\n15000\nVFOA\n5"));
    const QByteArray readMode = frame("FEFE080104FD");
    QCOMPARE(hexAll(rig.line.framesSent()),
             (QList<QByteArray>{frame("FEFE080108FD"), ReadFrequency, // V MEM: channel 1 shown, blank
                                frame("FEFE08010805FD"), ReadFrequency, readMode, // E 5: channel 5 shown
                                frame("FEFE080109FD"), ReadFrequency, readMode, // G FROM_VFO: it holds the VFO
                                frame("FEFE08010BFD"), ReadFrequency, // G MCL: blank
                                frame("FEFE080107FD"), ReadFrequency, readMode})); // V VFOA
    QVERIFY(!rig.line.radio.memory().channel(5));
    QVERIFY(!rig.line.radio.memory().memoryMode());
    QCOMPARE(rig.line.radio.memory().selected(), 5);
    QCOMPARE(rig.window->property("Frequency").toLongLong(), 145'000'000);
    QCOMPARE(rig.probe->FMode(), rmFMN);
}

void TestRigctlServer::seesTheFrontPanel()
{
    SharedRadio rig;
    rig.line.radio.tune(433'920'000);
    QTRY_COMPARE(rig.window->Link()->frequency(), 433'920'000);

    QCOMPARE(rig.rigctl({"f"}), QStringLiteral("433920000"));
}

void TestRigctlServer::twoClientsAtOnce()
{
    SharedRadio rig;
    RigctlClient tuner(rig.port());
    RigctlClient reader(rig.port());
    tuner.start({"F", "433920000", "f"});
    reader.start({"f", "v"});

    QCOMPARE(tuner.finish(), QStringLiteral("433920000"));
    const QString read = reader.finish();
    QVERIFY2(read == QStringLiteral("145000000\nVFOA") || read == QStringLiteral("433920000\nVFOA"), qPrintable(read));
}

void TestRigctlServer::garbageThenAGoodCommand()
{
    SharedRadio rig;
    // x is get_split_mode, y get_ant without its argument.
    const QByteArray answer =
        exchange(rig.port(), QByteArray("xyz\n\\nonsense 1 2\n\x01\xff\x7f\nM\nF\n\r\nf\n", 30), 59);
    QCOMPARE(answer, QByteArray("RPRT -11\nRPRT -1\nRPRT -1\nRPRT -1\nRPRT -1\nRPRT -1\n145000000\n"));
}

void TestRigctlServer::extendedResponses()
{
    SharedRadio rig;
    QCOMPARE(exchange(rig.port(), "+f\n;v\n|\\get_powerstat\n+T 1\n", 200),
             QByteArray("get_freq:\nFrequency: 145000000\nRPRT 0\n"
                        "get_vfo:;VFO: VFOA;RPRT 0\n"
                        "get_powerstat:|Power Status: 1|RPRT 0\n"
                        "set_ptt: 1\nRPRT -11\n"));
}

void TestRigctlServer::cutsOffEndlessLines_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("unfinished") << QByteArray(1025, 'f');
    QTest::newRow("finished, in one write") << QByteArray(2000, 'f') + '\n';
}

void TestRigctlServer::cutsOffEndlessLines()
{
    QFETCH(QByteArray, sent);
    SharedRadio rig;
    QCOMPARE(exchange(rig.port(), sent, 1), QByteArray());
    QTRY_COMPARE(rig.window->SharingServer()->clientCount(), 0);
    // The server goes on for the next client.
    QCOMPARE(rig.rigctl({"f"}), QStringLiteral("145000000"));
}

// The receive ranges a client is told are exactly the ones the receiver can be tuned to.
void TestRigctlServer::dumpStateRangesAreTheReceivers()
{
    SharedRadio rig;
    // The form rigctld answers after a client's \\chk_vfo, which ends with "done".
    const QByteArray state = exchangeUntil(rig.port(), "\\chk_vfo\n\\dump_state\n", "\ndone\n");
    QVERIFY2(state.endsWith("\ndone\n"), state.constData());
    // Protocol, model and region; then one line a range, up to a line of zeros.
    const QList<QByteArray> lines = state.split('\n');
    QList<QPair<qint64, qint64>> ranges;
    for (qsizetype line = 4; line < lines.size() && !lines[line].startsWith("0 0 "); ++line) {
        const QList<QByteArray> fields = lines[line].split(' ');
        QVERIFY2(fields.size() == 7, lines[line].constData());
        ranges.append({qint64(fields[0].toDouble()), qint64(fields[1].toDouble())});
    }
    QCOMPARE(ranges, (QList<QPair<qint64, qint64>>{{25'000'000, 999'999'999}, {1'025'000'000, 1'999'999'999}}));
    for (const auto& [lowest, highest] : std::as_const(ranges)) {
        QVERIFY(BandPlan::target(lowest));
        QVERIFY(BandPlan::target(highest));
        QVERIFY(!BandPlan::target(lowest - 1));
        QVERIFY(!BandPlan::target(highest + 1));
    }
}

void TestRigctlServer::simulatedFrequency()
{
    RadioAndWindow rig;
    rig.window->setProperty("Simulation", true);
    rig.window->ShareRadio(QHostAddress::LocalHost, 0);
    RigctlClient client(rig.window->SharingServer()->serverPort());

    QCOMPARE(client.run({"f", "F", "3000000", "f"}), QStringLiteral("1420000000\n3000000"));
    QCOMPARE(rig.probe->FSimFreq(), 3'000'000);
    QCOMPARE(rig.line.framesSent(), QList<QByteArray>());
}

// Simulating with the port closed, the simulated frequency is the radio's for every client.
void TestRigctlServer::simulatedFrequencyWithThePortClosed()
{
    RadioAndWindow rig;
    rig.window->setProperty("Simulation", true);
    rig.window->ShareRadio(QHostAddress::LocalHost, 0);
    const quint16 port = rig.window->SharingServer()->serverPort();

    QCOMPARE(exchange(port, "f\n", 11), QByteArray("1420000000\n"));
    rig.window->setProperty("Frequency", 433'920'000);
    QCOMPARE(exchange(port, "f\n", 10), QByteArray("433920000\n"));
    QCOMPARE(exchange(port, "F 3000000\nf\n", 15), QByteArray("RPRT 0\n3000000\n"));
    QCOMPARE(rig.window->property("Frequency").toLongLong(), 3'000'000);
    QCOMPARE(rig.line.framesSent(), QList<QByteArray>());
}

void TestRigctlServer::noRadioIsAnError()
{
    RadioAndWindow rig;
    rig.window->ShareRadio(QHostAddress::LocalHost, 0);
    const quint16 port = rig.window->SharingServer()->serverPort();

    // An I/O error (RIG_EIO), never the frequency stored from the last run.
    QCOMPARE(exchange(port, "f\n+f\nF 145500000\nm\nM AM 0\n", 50),
             QByteArray("RPRT -6\nget_freq:\nRPRT -6\nRPRT -6\nRPRT -6\nRPRT -6\n"));
    // rigctl reads the frequency as it opens, and gives up on that error without printing one.
    QCOMPARE(RigctlClient(port).run({"f"}), QString());
    QCOMPARE(rig.line.framesSent(), QList<QByteArray>());
}

void TestRigctlServer::menuRemembersSharing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("saysSo"); // the status bar tells that the radio is open to the network
    QTest::newRow("loopback") << QStringLiteral("127.0.0.1") << false;
    QTest::newRow("every interface") << QStringLiteral("0.0.0.0") << true;
}

void TestRigctlServer::menuRemembersSharing()
{
    QFETCH(QString, address);
    QFETCH(bool, saysSo);
    const QString key = QStringLiteral("\\SOFTWARE\\Vexar\\Sharing");
    const auto stored = [&key](const char* name) {
        Registry registry(RootKey::CurrentUser);
        return registry.openKeyReadOnly(key) ? registry.readInteger(QLatin1String(name)) : -1;
    };

    RadioAndWindow first;
    {
        // Port 0: any free one, so that parallel runs do not collide.
        Registry registry(RootKey::CurrentUser);
        registry.openKey(key, true);
        registry.writeString(QStringLiteral("Address"), address);
        registry.writeInteger(QStringLiteral("Port"), 0);
    }
    auto* share = first.probe->control<QAction>("mnuShareRadio");
    QVERIFY(share->isCheckable());
    QVERIFY(!share->isChecked());
    QVERIFY(!first.window->SharingServer());

    share->trigger();
    QVERIFY(share->isChecked());
    QVERIFY(first.window->SharingServer()->isListening());
    QCOMPARE(first.window->SharingServer()->serverAddress(), QHostAddress(address));
    QCOMPARE(first.probe->panel(3).contains(QStringLiteral("network")), saysSo);
    QCOMPARE(stored("Enabled"), 1);
    // Open to the network: a panel of the status bar says so while it lasts, and a message once.
    auto* openPanel = first.probe->control<QLabel>("sbReceiverSharing");
    QCOMPARE(openPanel->isVisibleTo(first.window.get()), saysSo);
    QVERIFY(first.probe->control<QLabel>("sbReceiverPanel3")->geometry().right() < openPanel->x() || !saysSo);
    const QStringList told = saysSo ? QStringList{QStringLiteral("The radio is now open to the network on %1 port %2.")
                                                      .arg(address)
                                                      .arg(first.window->SharingServer()->serverPort())}
                                    : QStringList{};
    QCOMPARE(first.recorder.messages, told);
    share->trigger();
    QVERIFY(!openPanel->isVisibleTo(first.window.get()));
    QCOMPARE(first.probe->control<QLabel>("sbReceiverPanel3")->geometry().right(), openPanel->geometry().right());
    share->trigger();
    QCOMPARE(openPanel->isVisibleTo(first.window.get()), saysSo);
    QCOMPARE(first.recorder.messages, told);
    // Closing the window rebuilds the receiver's own key, not this one.
    first.window->close();
    QCOMPARE(stored("Enabled"), 1);

    // The next start shares again, with what was stored, and says so without a message.
    TfrmReceiver second;
    ReceiverProbe probe(second);
    QVERIFY(probe.control<QAction>("mnuShareRadio")->isChecked());
    QVERIFY(second.SharingServer()->isListening());
    QCOMPARE(second.SharingServer()->serverAddress(), QHostAddress(address));
    QCOMPARE(probe.control<QLabel>("sbReceiverSharing")->isVisibleTo(&second), saysSo);
    QCOMPARE(first.recorder.messages, told);

    probe.control<QAction>("mnuShareRadio")->trigger();
    QVERIFY(!second.SharingServer());
    QCOMPARE(stored("Enabled"), 0);
}

QTEST_MAIN(TestRigctlServer)
#include "tst_RigctlServer.moc"

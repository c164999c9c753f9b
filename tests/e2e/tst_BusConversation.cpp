// SPDX-License-Identifier: GPL-3.0-or-later
// The bus at the radio's own rate, through the real rigctld server on the link: one request at a
// time on the line, none of our frames begun while the radio is still answering, every client
// answered in order, and nothing stale carried out by a radio that stopped listening for a while.

#include "link/ReceiverLink.h"
#include "server/LinkRadio.h"
#include "server/RigctlServer.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tools/virtual-r7000/CivCodec.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int SlowBaud = 1200;
// Ports of this test's own.
constexpr quint16 FirstPort = 45110;

// The virtual receiver on a line paced both ways, a link that has found it, and the server.
struct PacedRig
{
    explicit PacedRig(quint16 port)
    {
        line.pace(SlowBaud);
        LineSettings settings;
        settings.portNumber = line.comNumber();
        settings.baud = SlowBaud;
        link.open(settings);
        link.search([this](ReceiverLink::Outcome outcome) { found = outcome == ReceiverLink::Outcome::Confirmed; });
        ready = QTest::qWaitFor([this] { return found && link.pendingRequests() == 0; }, 10000)
            && server.listen(QHostAddress::LocalHost, port);
    }

    MessageRecorder recorder;
    VirtualRadio line;
    ReceiverLink link;
    LinkRadio radio{&link};
    RigctlServer server{&radio};
    bool found = false;
    bool ready = false;
};

std::unique_ptr<QTcpSocket> client(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    socket->waitForConnected(5000);
    return socket;
}

// The answer lines that came within the time, up to count of them.
QByteArrayList answers(QTcpSocket& socket, qsizetype count, int timeoutMs = 30000)
{
    QByteArray text;
    [[maybe_unused]] const bool complete = QTest::qWaitFor(
        [&] {
            text += socket.readAll();
            return text.count('\n') >= count;
        },
        timeoutMs);
    QByteArrayList lines = text.split('\n');
    lines.removeLast();
    return lines;
}

} // namespace

class TestBusConversation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void repeatedTunesAnswerInOrder();
    void replacedTunesStillAnswer();
    void deafRadioCarriesOutNothingStale();
};

void TestBusConversation::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

// A client that sends its tune again on a time-out of its own, shorter than a tune takes at this
// rate, then tunes elsewhere and reads.
void TestBusConversation::repeatedTunesAnswerInOrder()
{
    PacedRig rig(FirstPort);
    QVERIFY(rig.ready);
    const auto socket = client(FirstPort);
    for (int i = 0; i < 6; ++i) {
        socket->write("F 433930000\n");
        QTest::qWait(206);
    }
    socket->write("F 145800000\n");
    socket->write("f\n");
    const QByteArrayList expected{"RPRT 0", "RPRT 0", "RPRT 0", "RPRT 0", "RPRT 0", "RPRT 0", "RPRT 0", "145800000"};
    QCOMPARE(answers(*socket, expected.size()), expected);
    QCOMPARE(rig.line.radio.frequency(), 145'800'000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.pendingRequests(), 0, 10000);
    QCOMPARE(rig.line.collisions(), 0);
    QVERIFY(rig.recorder.errors.isEmpty());
}

// Three clients at once: the second's tune, still waiting, is replaced by the third's; both are
// answered all the same.
void TestBusConversation::replacedTunesStillAnswer()
{
    PacedRig rig(FirstPort + 1);
    QVERIFY(rig.ready);
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(client(FirstPort + 1));
    const QByteArrayList tunes{"F 146000000\n", "F 147000000\n", "F 148000000\n"};
    for (int i = 0; i < 3; ++i) {
        clients[i]->write(tunes[i]);
        QTest::qWait(10);
    }
    for (const auto& socket : clients)
        QCOMPARE(answers(*socket, 1), QByteArrayList{"RPRT 0"});
    QCOMPARE(rig.line.radio.frequency(), 148'000'000);
    QCOMPARE(rig.line.collisions(), 0);
}

// The radio hears nothing for a while with requests waiting behind one on the line. The first
// time-out drops them: back again, the radio carries out none of them, and is asked where it is.
void TestBusConversation::deafRadioCarriesOutNothingStale()
{
    PacedRig rig(FirstPort + 2);
    QVERIFY(rig.ready);
    const qint64 frequency = rig.line.radio.frequency();
    const virtualr7000::Mode mode = rig.line.radio.mode();
    rig.line.radio.clearLog();
    rig.line.radio.setDeaf(true);

    QList<ReceiverLink::Outcome> outcomes;
    const auto note = [&outcomes](ReceiverLink::Outcome outcome) { outcomes << outcome; };
    rig.link.tune(1'460'000, note);
    rig.link.selectChannel(5, note);
    rig.link.selectMemoryMode(note);
    rig.link.setMode(rmFMW, note);
    rig.link.tune(1'480'000, note);
    // Back before the requests queued behind the first could all have had their turn.
    QTimer::singleShot(1000, &rig.line, [&rig] { rig.line.radio.setDeaf(false); });

    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 5, 10000);
    QCOMPARE(outcomes, QList<ReceiverLink::Outcome>(5, ReceiverLink::Outcome::TimedOut));
    // Asked again, the radio answers: the link knows where it is, and nothing else happened.
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.answering(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.pendingRequests(), 0, 10000);
    QCOMPARE(rig.link.frequency(), frequency);
    QCOMPARE(rig.line.radio.frequency(), frequency);
    QCOMPARE(rig.line.radio.mode(), mode);
    QVERIFY(!rig.line.radio.memory().memoryMode());
    using namespace virtualr7000;
    for (const quint8 command : {command::SetFrequency, command::SetMode, command::MemoryMode})
        QVERIFY2(rig.line.radio.commandsHeard(command).isEmpty(), qPrintable(QString::number(command, 16)));
    QCOMPARE(rig.line.collisions(), 0);
}

QTEST_GUILESS_MAIN(TestBusConversation)
#include "tst_BusConversation.moc"

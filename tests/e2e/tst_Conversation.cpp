// SPDX-License-Identifier: GPL-3.0-or-later
// One conversation with the radio: quick series of steps end where they were asked to, the mode
// is read after the search, a silent radio is told and asked again, and the window, the wheel and
// network clients tuning at once all end on the last request with every client answered.

#include "tests/e2e/ConnectedWindow.h"
#include "tests/e2e/RigctlClient.h"

#include "link/ReceiverLink.h"
#include "platform/widgets/DotMatrixDisplay.h"
#include "platform/widgets/RadioGroup.h"
#include "server/RigctlServer.h"

#include <QApplication>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWheelEvent>

#include <atomic>
#include <thread>

namespace {

constexpr int MegahertzCell = 3;
constexpr int KilohertzCell = 7;

// Two threads that keep both cores busy while they live, as a loaded machine would.
class BusyMachine
{
public:
    explicit BusyMachine(bool on)
    {
        for (int i = 0; on && i < 2; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyMachine()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

struct ConnectedRig : RadioAndWindow
{
    explicit ConnectedRig(qint64 hertz = 145'500'000)
    {
        line.radio.tune(hertz);
        flickSwitch();
        window->show();
        display = probe->control<DotMatrixDisplay>("ledOpFreq");
        ready = probe->FOpen() && QTest::qWaitForWindowActive(window.get());
    }

    void notch(int cell)
    {
        const QPoint at = display->cellRect(cell).center();
        QWheelEvent event(at, display->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(display, &event);
    }

    DotMatrixDisplay* display = nullptr;
    bool ready = false;
};

// A raw rigctld client that sends a line and collects the answer lines.
QByteArray ask(QTcpSocket& socket, const QByteArray& line, int answerLines)
{
    socket.write(line);
    QByteArray answer;
    // Whatever came in time is the answer; a short one fails the comparison that follows.
    [[maybe_unused]] const bool complete = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return answer.count('\n') >= answerLines;
        },
        20000);
    return answer;
}

} // namespace

class TestConversation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void quickStepsEndWhereAsked_data();
    void quickStepsEndWhereAsked();
    void modeIsReadAfterTheSearch();
    void silentRadioIsToldAndAskedAgain();
    void clientsAndWheelEndOnTheLastRequest();
    void modeSetWhileTheOldOneIsReported();
    void dialTurnedDuringAClientsTune();
    void reconnectingAfterASilentSpell();
};

void TestConversation::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void TestConversation::quickStepsEndWhereAsked_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::newRow("idle machine") << false;
    QTest::newRow("loaded machine") << true;
}

void TestConversation::quickStepsEndWhereAsked()
{
    QFETCH(bool, loaded);
    ConnectedRig rig;
    QVERIFY(rig.ready);
    const BusyMachine machine(loaded);

    // Five notches 5 ms apart over the 1 MHz digit: five steps, however late the replies come.
    for (int i = 0; i < 5; ++i) {
        rig.notch(MegahertzCell);
        QTest::qWait(5);
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->FFreq(), 150'500'000, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->link()->pendingRequests(), 0, 20000);
    QCOMPARE(rig.line.radio.frequency(), 150'500'000);

    // PageUp over the 1 kHz digit: ten steps.
    QTest::mouseClick(rig.display, Qt::LeftButton, {}, rig.display->cellRect(KilohertzCell).center());
    QTest::keyClick(rig.display, Qt::Key_PageUp);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->FFreq(), 150'510'000, 20000);
    QCOMPARE(rig.line.radio.frequency(), 150'510'000);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestConversation::modeIsReadAfterTheSearch()
{
    RadioAndWindow rig;
    rig.line.radio.setMode(virtualr7000::Mode::FMN);
    rig.line.radio.clearLog();
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    auto* rgMode = rig.probe->control<RadioGroup>("rgMode");
    QTRY_COMPARE(rgMode->itemIndex(), 2);
    QCOMPARE(rig.probe->FMode(), rmFMN);
    // Shown, not sent back: the radio heard only requests.
    QTest::qWait(200);
    QCOMPARE(rig.line.radio.commandsHeard(CivFrame::SetMode).size(), 0);

    // A rigctld client reads it at once, without having set it.
    if (RigctlClient::program().isEmpty())
        QSKIP("rigctl is not installed (Debian's libhamlib-utils)");
    rig.window->ShareRadio(QHostAddress::LocalHost, 0);
    const QString answer = RigctlClient(rig.window->SharingServer()->serverPort()).run({"m"});
    QCOMPARE(answer.section(QLatin1Char('\n'), 0, 0), QStringLiteral("FM"));
}

void TestConversation::silentRadioIsToldAndAskedAgain()
{
    ConnectedRig rig;
    QVERIFY(rig.ready);
    rig.line.radio.setSilent(true);
    // The radio obeys the step in silence; its confirmation never comes.
    rig.notch(MegahertzCell);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->panel(3), QStringLiteral("The radio does not answer"), 10000);
    QCOMPARE(rig.line.radio.frequency(), 146'500'000);
    QCOMPARE(rig.probe->FFreq(), 145'500'000);

    // Heard again, it is asked, and the window shows where the radio really is.
    rig.line.radio.setSilent(false);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->panel(3), QStringLiteral("The radio answers again"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->FFreq(), 146'500'000, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->display(), QStringLiteral("0146.500.0"), 10000);
}

void TestConversation::clientsAndWheelEndOnTheLastRequest()
{
    ConnectedRig rig;
    QVERIFY(rig.ready);
    QVERIFY(rig.window->ShareRadio(QHostAddress::LocalHost, 0));
    const quint16 port = rig.window->SharingServer()->serverPort();
    QTcpSocket first;
    QTcpSocket second;
    for (QTcpSocket* socket : {&first, &second}) {
        socket->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket->waitForConnected(5000));
    }
    // Both clients and the wheel at once; the second client's tune is the last request.
    first.write("F 146000000\n");
    rig.notch(MegahertzCell);
    QTest::qWait(20);
    second.write("F 433920000\n");
    QCOMPARE(ask(first, QByteArray(), 1), QByteArray("RPRT 0\n"));
    QCOMPARE(ask(second, QByteArray(), 1), QByteArray("RPRT 0\n"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->link()->pendingRequests(), 0, 20000);
    QCOMPARE(rig.line.radio.frequency(), 433'920'000);
    QCOMPARE(rig.probe->FFreq(), 433'920'000);
    QCOMPARE(ask(first, "f\n", 1), QByteArray("433920000\n"));
}

// Right after connecting, the mode read is on the wire when the operator picks narrow FM; the
// radio's reply, still its old AM, arrives before the set goes out and must not undo it.
void TestConversation::modeSetWhileTheOldOneIsReported()
{
    RadioAndWindow rig;
    rig.line.radio.setMode(virtualr7000::Mode::AM);
    rig.line.pace(1200);
    rig.probe->control<QAbstractButton>("swOpen")->click();
    QVERIFY(rig.probe->FOpen());
    QCOMPARE(rig.probe->link()->pendingRequests(), 1);
    QSignalSpy reports(rig.probe->link(), &ReceiverLink::modeReported);
    auto* rgMode = rig.probe->control<RadioGroup>("rgMode");
    rgMode->setItemIndex(2);

    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->link()->pendingRequests(), 0, 10000);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().first().value<TReceiverMode>(), rmAM);
    QCOMPARE(rig.line.radio.mode(), virtualr7000::Mode::FMN);
    QCOMPARE(rgMode->itemIndex(), 2);
    QCOMPARE(rig.probe->FMode(), rmFMN);
    QVERIFY(rig.window->ShareRadio(QHostAddress::LocalHost, 45120));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, 45120);
    QVERIFY(client.waitForConnected(5000));
    QCOMPARE(ask(client, "m\n", 2), QByteArray("FM\n15000\n"));
}

// The operator turns the dial while a client's tune is on the wire: its replies carry the dial's
// frequency. The radio has answered all the same: nothing says it does not, and it is not asked
// again.
void TestConversation::dialTurnedDuringAClientsTune()
{
    ConnectedRig rig;
    QVERIFY(rig.ready);
    QVERIFY(rig.window->ShareRadio(QHostAddress::LocalHost, 45121));
    QSignalSpy answering(rig.probe->link(), &ReceiverLink::answeringChanged);
    connect(&rig.line.radio, &VirtualR7000::frequencyChanged, &rig.line, [&rig](qint64 hertz) {
        if (hertz == 146'000'000)
            rig.line.radio.tune(433'920'000);
    });
    rig.line.radio.clearLog();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, 45121);
    QVERIFY(client.waitForConnected(5000));
    QVERIFY(!ask(client, "F 146000000\n", 1).isEmpty());

    QTRY_COMPARE(rig.probe->FFreq(), 433'920'000);
    // Longer than the link waits before it asks a radio that stopped answering again.
    QTest::qWait(3000);
    QVERIFY(answering.isEmpty());
    QVERIFY(rig.probe->panel(3) != QStringLiteral("The radio does not answer"));
    QCOMPARE(rig.line.radio.commandsHeard(virtualr7000::command::ReadFrequency).size(), 2);
    QCOMPARE(rig.probe->link()->pendingRequests(), 0);
}

// A radio found anew after the switch went off and on is answering from the start: the link does
// not announce that it answers again.
void TestConversation::reconnectingAfterASilentSpell()
{
    ConnectedRig rig;
    QVERIFY(rig.ready);
    rig.line.radio.setSilent(true);
    rig.notch(MegahertzCell);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->panel(3), QStringLiteral("The radio does not answer"), 10000);
    rig.flickSwitch();
    QVERIFY(!rig.probe->FOpen());
    rig.line.radio.setSilent(false);

    QSignalSpy answering(rig.probe->link(), &ReceiverLink::answeringChanged);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    QTest::qWait(2500);
    QVERIFY(answering.isEmpty());
    QCOMPARE(rig.probe->panel(1), QStringLiteral("Found Radio"));
    QCOMPARE(rig.probe->panel(3), QStringLiteral("Radio Ready"));
}

QTEST_MAIN(TestConversation)
#include "tst_Conversation.moc"

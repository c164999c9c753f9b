// SPDX-License-Identifier: GPL-3.0-or-later
// How the network server treats its connections: a client that half-closes gets every answer;
// idle clients never lock out new ones; a long pipelined burst is served as it is read; only a
// client that does not read its answers, or sends endless lines, is cut off.

#include "tests/unit/server/FakeRadio.h"
#include "tests/unit/server/RawClient.h"

#include "server/RigctlCaps.h"
#include "server/RigctlServer.h"
#include "server/RigctlSession.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

class tst_RigctlSessions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void halfClosedClientGetsEveryAnswer_data();
    void halfClosedClientGetsEveryAnswer();
    void halfClosedClientGetsAnswersBeyondTheSystemsBuffers_data();
    void halfClosedClientGetsAnswersBeyondTheSystemsBuffers();
    void idleClientGivesWayToANewOne();
    void busyClientsKeepTheirPlaces();
    void idleClientTimesOut();
    void pipelinedBurstIsServedAsRead();
    void burstWaitsBehindATuning();
    void clientThatDoesNotReadIsCutOff();
    void endlessLineIsCutOff();

private:
    // The reasons given for the clients that left, in order.
    QStringList reasons() const;

    FakeRadio* m_radio = nullptr;
    RigctlServer* m_server = nullptr;
    std::unique_ptr<QSignalSpy> m_left;
};

void tst_RigctlSessions::init()
{
    m_radio = new FakeRadio;
    m_server = new RigctlServer(m_radio);
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    m_left = std::make_unique<QSignalSpy>(m_server, &RigctlServer::clientDisconnected);
}

void tst_RigctlSessions::cleanup()
{
    m_left.reset();
    delete m_server;
    delete m_radio;
}

QStringList tst_RigctlSessions::reasons() const
{
    QStringList result;
    for (const QList<QVariant>& signal : *m_left)
        result.append(signal.at(1).toString());
    return result;
}

void tst_RigctlSessions::halfClosedClientGetsEveryAnswer_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<qint64>("tunedTo");
    QTest::newRow("a read") << QByteArray("f\n") << QByteArray("145000000\n") << qint64(0);
    // The radio confirms the tuning after the client has stopped sending.
    QTest::newRow("a tuning, then a read")
        << QByteArray("F 433920000\nf\n") << QByteArray("RPRT 0\n433920000\n") << qint64(433'920'000);
    QTest::newRow("the last line without its line end")
        << QByteArray("f\nF 433920000\nf") << QByteArray("145000000\nRPRT 0\n433920000\n") << qint64(433'920'000);
    QTest::newRow("a tuning the radio refuses") << QByteArray("F 1296000000\n") << QByteArray("RPRT -9\n") << qint64(0);
}

void tst_RigctlSessions::halfClosedClientGetsEveryAnswer()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, expected);
    QFETCH(qint64, tunedTo);
    m_radio->confirmMs = 200;

    RawClient client(m_server->serverPort());
    QVERIFY(client.send(sent));
    client.shutdownSending();
    QCOMPARE(client.readToEnd(), expected);
    QCOMPARE(m_radio->tunings.isEmpty() ? 0 : m_radio->tunings.last(), tunedTo);
    QTRY_COMPARE(m_server->clientCount(), 0);
    QCOMPARE(reasons(), QStringList{QString()});
}

void tst_RigctlSessions::halfClosedClientGetsAnswersBeyondTheSystemsBuffers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("count");
    // Beyond what the system holds between two hosts on a network.
    QTest::newRow("a few hundred state dumps")
        << QByteArray("\\dump_state\n") << Rigctl::dumpState(false).toByteArray() << 400;
    // Megabytes: beyond what it holds even between two ends on this host.
    QTest::newRow("megabytes of capabilities")
        << QByteArray("\\dump_caps\n") << Rigctl::dumpCaps().toByteArray() + "RPRT 0\n" << 2000;
}

void tst_RigctlSessions::halfClosedClientGetsAnswersBeyondTheSystemsBuffers()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    QFETCH(int, count);
    // A client that sends its whole script, shuts its sending side and only then reads, with a
    // receive buffer far smaller than the answers: every one of them comes, in order.
    RawClient client(m_server->serverPort(), 4096);
    QVERIFY(client.send(line.repeated(count), false));
    client.shutdownSending();
    const QByteArray answers = client.readToEnd(60000);
    QCOMPARE(answers.size(), answer.size() * count);
    QVERIFY(answers == answer.repeated(count));
    QTRY_COMPARE(m_server->clientCount(), 0);
    QCOMPARE(reasons(), QStringList{QString()});
}

void tst_RigctlSessions::idleClientGivesWayToANewOne()
{
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < RigctlServer::MaxClients; ++i)
        idle.push_back(std::make_unique<RawClient>(m_server->serverPort()));
    QTRY_COMPARE(m_server->clientCount(), RigctlServer::MaxClients);
    // The first is the longest idle once the others have spoken.
    QTest::qWait(RigctlServer::MinIdleToGiveWayMs + 200);
    for (int i = 1; i < RigctlServer::MaxClients; ++i) {
        QVERIFY(idle[size_t(i)]->send("v\n"));
        QCOMPARE(idle[size_t(i)]->read(5), QByteArray("VFOA\n"));
    }

    RawClient newcomer(m_server->serverPort());
    QVERIFY(newcomer.send("f\n"));
    QCOMPARE(newcomer.read(10), QByteArray("145000000\n"));
    QVERIFY(idle.front()->closedByServer());
    QCOMPARE(m_server->clientCount(), RigctlServer::MaxClients);
    QCOMPARE(reasons().size(), 1);
    QVERIFY2(reasons().first().contains(QStringLiteral("idle for"))
                 && reasons().first().contains(QStringLiteral("new client")),
             qPrintable(reasons().first()));
}

void tst_RigctlSessions::busyClientsKeepTheirPlaces()
{
    std::vector<std::unique_ptr<RawClient>> busy;
    for (int i = 0; i < RigctlServer::MaxClients; ++i)
        busy.push_back(std::make_unique<RawClient>(m_server->serverPort()));
    QTRY_COMPARE(m_server->clientCount(), RigctlServer::MaxClients);

    // All of them have just connected: none has been idle long enough to give way.
    RawClient newcomer(m_server->serverPort());
    QVERIFY(newcomer.closedByServer());
    QCOMPARE(m_server->clientCount(), RigctlServer::MaxClients);
    QCOMPARE(reasons().size(), 1);
    QVERIFY2(reasons().first().startsWith(QStringLiteral("turned away")), qPrintable(reasons().first()));
    QVERIFY(busy.back()->send("f\n"));
    QCOMPARE(busy.back()->read(10), QByteArray("145000000\n"));
}

void tst_RigctlSessions::idleClientTimesOut()
{
    m_server->setIdleTimeout(400);
    RawClient silent(m_server->serverPort());
    RawClient polling(m_server->serverPort());
    QTRY_COMPARE(m_server->clientCount(), 2);

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        QVERIFY(polling.send("f\n"));
        QCOMPARE(polling.read(10), QByteArray("145000000\n"));
        QTest::qWait(100);
    }
    QVERIFY(silent.closedByServer(0));
    QCOMPARE(m_server->clientCount(), 1);
    QCOMPARE(reasons().size(), 1);
    QVERIFY2(reasons().first().startsWith(QStringLiteral("sent nothing for")), qPrintable(reasons().first()));
}

void tst_RigctlSessions::pipelinedBurstIsServedAsRead()
{
    // Eight times what the server holds unread, and twice what it lets a client leave unread in
    // answers: served, as the client reads while it sends.
    const int commands = int(8 * RigctlSession::MaxPendingInput / 2);
    RawClient client(m_server->serverPort());
    QVERIFY(client.send(QByteArray("f\n").repeated(commands)));
    const QByteArray answers = client.read(qsizetype(commands) * 10);
    QCOMPARE(answers.size(), qsizetype(commands) * 10);
    QCOMPARE(answers, QByteArray("145000000\n").repeated(commands));
    QVERIFY(m_left->isEmpty());
}

void tst_RigctlSessions::burstWaitsBehindATuning()
{
    // More than the server holds while the radio confirms the tuning, in lines of three bytes
    // that do not end where its reads end: the rest waits in the system, and is served after.
    m_radio->confirmMs = 300;
    const int commands = int(RigctlSession::MaxPendingInput / 2);
    RawClient client(m_server->serverPort());
    QVERIFY(client.send("F 433920000\n" + QByteArray("fm\n").repeated(commands)));
    const QByteArray expected = "RPRT 0\n" + QByteArray("433920000\nFM\n15000\n").repeated(commands);
    QCOMPARE(client.read(expected.size()), expected);
    QVERIFY(m_left->isEmpty());
}

void tst_RigctlSessions::clientThatDoesNotReadIsCutOff()
{
    RawClient client(m_server->serverPort(), 4096);
    // Some megabytes of capabilities, far more than the system holds for a client.
    QVERIFY(client.send(QByteArray("\\dump_caps\n").repeated(4000), false));
    QTRY_COMPARE_WITH_TIMEOUT(m_left->size(), 1, 30000);
    QCOMPARE(reasons(), QStringList{QStringLiteral("does not read its answers")});
    QTRY_COMPARE(m_server->clientCount(), 0);
}

void tst_RigctlSessions::endlessLineIsCutOff()
{
    RawClient client(m_server->serverPort());
    QVERIFY(client.send(QByteArray(RigctlSession::MaxLineLength + 1, 'f')));
    QVERIFY(client.closedByServer());
    QCOMPARE(reasons(), QStringList{QStringLiteral("line longer than 1024 bytes")});
    // A line of the longest length is served.
    RawClient next(m_server->serverPort());
    QVERIFY(next.send(QByteArray(RigctlSession::MaxLineLength - 1, ' ') + "f\n"));
    QCOMPARE(next.read(10), QByteArray("145000000\n"));
}

QTEST_MAIN(tst_RigctlSessions)
#include "tst_RigctlSessions.moc"

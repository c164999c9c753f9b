// SPDX-License-Identifier: GPL-3.0-or-later
// The browser remote's server on a simulated radio, with real sockets on loopback: the page and
// its headers, the state every browser is sent, tuning from a browser, and what is refused
// (another site's page, malformed and oversized messages, a flood) with no harm to the others.

#include "link/ReceiverLink.h"
#include "tests/unit/web/WebTestClient.h"
#include "web/WebClient.h"
#include "web/PasswordHash.h"
#include "web/TlsFiles.h"
#include "web/WebRemote.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {

struct HttpReply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

HttpReply request(quint16 port, const QByteArray& head, const QByteArray& body = {});

// One request as a browser sends it, with the Host it names; the reply once its head and as
// much body as it announces have come.
HttpReply get(quint16 port, const QByteArray& path, const QByteArray& host, const QByteArray& cookies = {})
{
    QByteArray head = "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (!cookies.isEmpty())
        head += "Cookie: " + cookies + "\r\n";
    return request(port, head);
}

// The login form sent with this password.
HttpReply postPassword(quint16 port, const QByteArray& password)
{
    const QByteArray body = "password=" + password.toPercentEncoding();
    return request(port,
                   "POST /login HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                       + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                       + QByteArray::number(body.size()) + "\r\n",
                   body);
}

HttpReply request(quint16 port, const QByteArray& head, const QByteArray& body)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(head + "\r\n" + body);
    QByteArray reply;
    HttpReply result;
    const bool whole = QTest::qWaitFor(
        [&] {
            reply += socket.readAll();
            const qsizetype end = reply.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            result.head = reply.left(end);
            result.body = reply.mid(end + 4);
            const QRegularExpressionMatch length =
                QRegularExpression(QStringLiteral("(?i)content-length:\\s*(\\d+)")).match(QString::fromLatin1(result.head));
            return !length.hasMatch() || result.body.size() >= length.captured(1).toLongLong();
        },
        10000);
    if (!whole)
        return {};
    result.status = reply.mid(9, 3).toInt();
    return result;
}

QString originOf(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace

class tst_WebRemote : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void servesThePage_data();
    void servesThePage();
    void refusesAnotherSitesSocket_data();
    void refusesAnotherSitesSocket();
    void sendsTheStateToEveryBrowser();
    void noRadioShownAsTheWindowShowsIt();
    void browserTunes_data();
    void browserTunes();
    void badMessagesAnswerOnlyTheirBrowser_data();
    void badMessagesAnswerOnlyTheirBrowser();
    void oversizedFrameClosesOnlyItsBrowser();
    void floodIsLimitedThenCut();
    void listensOnAnyFreePort();
    void beyondLoopbackOnlyWithAPassword();
    void beyondLoopbackBrowsersLogIn();
    void servesOverTls();

private:
    ReceiverLink* m_link = nullptr;
    WebRemote* m_remote = nullptr;
};

void tst_WebRemote::init()
{
    m_link = new ReceiverLink;
    m_link->setSimulatedFrequency(145'500'000);
    m_link->setSimulation(true);
    m_remote = new WebRemote(m_link);
    QVERIFY2(m_remote->listen(QHostAddress::LocalHost, 0), qPrintable(m_remote->errorString()));
}

void tst_WebRemote::cleanup()
{
    delete m_remote;
    delete m_link;
}

void tst_WebRemote::servesThePage_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("bodyHolds");
    QTest::newRow("the page") << QByteArray("/") << QByteArray("127.0.0.1") << 200 << QByteArray("text/html")
                              << QByteArray("id=\"frequency\"");
    QTest::newRow("its script") << QByteArray("/remote.js") << QByteArray("localhost") << 200
                                << QByteArray("text/javascript") << QByteArray("new WebSocket");
    QTest::newRow("its style") << QByteArray("/remote.css") << QByteArray("[::1]") << 200 << QByteArray("text/css")
                               << QByteArray("#frequency");
    QTest::newRow("nothing else") << QByteArray("/etc/passwd") << QByteArray("127.0.0.1") << 404 << QByteArray()
                                  << QByteArray();
    QTest::newRow("no climbing out") << QByteArray("/../remote.js") << QByteArray("127.0.0.1") << 404 << QByteArray()
                                     << QByteArray();
    // A site's name pointed at 127.0.0.1 must not make this page the site's.
    QTest::newRow("another name for loopback") << QByteArray("/") << QByteArray("attacker.example") << 421
                                               << QByteArray() << QByteArray();
}

void tst_WebRemote::servesThePage()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, host);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, bodyHolds);
    const HttpReply reply = get(m_remote->serverPort(), path, host + ':' + QByteArray::number(m_remote->serverPort()));
    QCOMPARE(reply.status, status);
    if (status != 200)
        return;
    const QByteArray head = reply.head.toLower();
    QVERIFY2(head.contains("content-type: " + contentType), head.constData());
    QVERIFY2(head.contains("content-security-policy: default-src 'self'"), head.constData());
    QVERIFY2(head.contains("x-content-type-options: nosniff"), head.constData());
    QVERIFY(reply.body.contains(bodyHolds));
    // Nothing is fetched from anywhere but this server.
    QVERIFY(!reply.body.contains("http://") && !reply.body.contains("https://") && !reply.body.contains("//cdn"));
}

void tst_WebRemote::refusesAnotherSitesSocket_data()
{
    QTest::addColumn<QString>("origin"); // %1: the server's port
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("closeCode"); // of a socket refused once open; 0 for one never opened
    QTest::newRow("the page's own origin") << "http://127.0.0.1:%1" << "/socket" << true << 0;
    QTest::newRow("another site") << "http://attacker.example" << "/socket" << false << 1008;
    QTest::newRow("another port on this computer") << "http://127.0.0.1:1" << "/socket" << false << 1008;
    QTest::newRow("no origin") << QString() << "/socket" << false << 1008;
    QTest::newRow("a file's page") << "null" << "/socket" << false << 1008;
    QTest::newRow("another path") << "http://127.0.0.1:%1" << "/admin" << false << 0;
}

void tst_WebRemote::refusesAnotherSitesSocket()
{
    QFETCH(QString, origin);
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QFETCH(int, closeCode);
    const quint16 port = m_remote->serverPort();
    WebTestClient client(port, origin.contains(QLatin1String("%1")) ? origin.arg(port) : origin, path);
    if (accepted) {
        QVERIFY(client.waitForState());
        QCOMPARE(m_remote->clientCount(), 1);
        return;
    }
    QVERIFY(client.waitForClose());
    if (closeCode)
        QCOMPARE(int(client.closeCode()), closeCode);
    QVERIFY(client.messages().isEmpty());
    QCOMPARE(m_remote->clientCount(), 0);
}

void tst_WebRemote::sendsTheStateToEveryBrowser()
{
    const quint16 port = m_remote->serverPort();
    WebTestClient first(port, originOf(port));
    WebTestClient second(port, originOf(port));
    QVERIFY(first.waitForState());
    QVERIFY(second.waitForState());
    // Simulated, the window shows the plain number its Frequency property gives.
    QCOMPARE(first.last().value("frequency").toString(), QStringLiteral("145500000"));
    QCOMPARE(first.last().value("ready").toBool(), true);
    QCOMPARE(first.last().value("hertz").toDouble(), 145'500'000.0);
    QVERIFY(first.last().value("squelch").isNull());

    // A change from anywhere else (the window, a rigctld client) reaches every browser.
    m_link->setSimulatedFrequency(430'000'000);
    QVERIFY(first.waitFor(QStringLiteral("state")));
    QVERIFY(second.waitFor(QStringLiteral("state")));
    QCOMPARE(first.last().value("frequency").toString(), QStringLiteral("430000000"));
    QCOMPARE(second.last().value("frequency").toString(), QStringLiteral("430000000"));
}

void tst_WebRemote::noRadioShownAsTheWindowShowsIt()
{
    m_link->setSimulation(false);
    const quint16 port = m_remote->serverPort();
    WebTestClient client(port, originOf(port));
    QVERIFY(client.waitForState());
    QCOMPARE(client.last().value("ready").toBool(), false);
    QCOMPARE(client.last().value("frequency").toString(), QStringLiteral("NoReceiver"));
    QVERIFY(client.last().value("hertz").isNull());
    client.send(R"({"type":"tune","hertz":145000000})");
    QVERIFY(client.waitFor(QStringLiteral("error")));
    QVERIFY(client.last().value("text").toString().contains(QLatin1String("no radio")));
}

void tst_WebRemote::browserTunes_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<qint64>("hertz");
    QTest::newRow("a frequency") << QByteArray(R"({"type":"tune","hertz":433920000})") << qint64(433'920'000);
    QTest::newRow("typed in megahertz") << QByteArray(R"({"type":"typed","text":"118.1"})") << qint64(118'100'000);
    QTest::newRow("typed in kilohertz") << QByteArray(R"({"type":"typed","text":"88500 kHz"})") << qint64(88'500'000);
    QTest::newRow("a step up") << QByteArray(R"({"type":"step","hertz":12500})") << qint64(145'512'500);
    QTest::newRow("a step down") << QByteArray(R"({"type":"step","hertz":-1000000})") << qint64(144'500'000);
}

void tst_WebRemote::browserTunes()
{
    QFETCH(QByteArray, message);
    QFETCH(qint64, hertz);
    const quint16 port = m_remote->serverPort();
    WebTestClient tuning(port, originOf(port));
    WebTestClient watching(port, originOf(port));
    QVERIFY(tuning.waitForState());
    QVERIFY(watching.waitForState());
    tuning.send(message);
    QTRY_COMPARE(m_link->simulatedFrequency(), hertz);
    QTRY_COMPARE(watching.latestState().value("hertz").toDouble(), double(hertz));
    QTRY_COMPARE(tuning.latestState().value("hertz").toDouble(), double(hertz));
}

void tst_WebRemote::badMessagesAnswerOnlyTheirBrowser_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << QByteArray("hello") << "not a JSON object";
    QTest::newRow("unknown type") << QByteArray(R"({"type":"transmit"})") << "unknown message type";
    QTest::newRow("typed nonsense") << QByteArray(R"({"type":"typed","text":"abc"})") << QString();
    QTest::newRow("too long for a message") << QByteArray(R"({"type":"typed","text":")" + QByteArray(1000, '1') + "\"}")
                                            << "message too long";
}

void tst_WebRemote::badMessagesAnswerOnlyTheirBrowser()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, error);
    const quint16 port = m_remote->serverPort();
    WebTestClient sender(port, originOf(port));
    WebTestClient other(port, originOf(port));
    QVERIFY(sender.waitForState());
    QVERIFY(other.waitForState());
    sender.send(message);
    QVERIFY(sender.waitFor(QStringLiteral("error")));
    const QString told = sender.last().value("text").toString();
    QVERIFY(!told.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(told, error);
    QCOMPARE(m_link->simulatedFrequency(), qint64(145'500'000));
    // The sender stays connected and is still obeyed; the other heard no error.
    sender.send(R"({"type":"tune","hertz":146000000})");
    QTRY_COMPARE(other.latestState().value("hertz").toDouble(), 146'000'000.0);
    QVERIFY(sender.isOpen());
    for (const QJsonObject& seen : other.messages())
        QCOMPARE(seen.value("type").toString(), QStringLiteral("state"));
}

void tst_WebRemote::oversizedFrameClosesOnlyItsBrowser()
{
    const quint16 port = m_remote->serverPort();
    WebTestClient sender(port, originOf(port));
    WebTestClient other(port, originOf(port));
    QVERIFY(sender.waitForState());
    QVERIFY(other.waitForState());
    sender.send(QByteArray(WebClient::MaxFrameBytes * 4, 'x'));
    QVERIFY(sender.waitForClose());
    QTRY_COMPARE(m_remote->clientCount(), 1);
    QVERIFY(other.isOpen());
    m_link->setSimulatedFrequency(150'000'000);
    QTRY_COMPARE(other.latestState().value("hertz").toDouble(), 150'000'000.0);
}

void tst_WebRemote::floodIsLimitedThenCut()
{
    const quint16 port = m_remote->serverPort();
    WebTestClient flooding(port, originOf(port));
    WebTestClient other(port, originOf(port));
    QVERIFY(flooding.waitForState());
    QVERIFY(other.waitForState());
    QSignalSpy tuned(m_link, &ReceiverLink::simulatedFrequencyChanged);
    // Far more than the burst at once: the rest are dropped and the browser told, once.
    for (int i = 0; i < 200; ++i)
        flooding.send(QStringLiteral(R"({"type":"tune","hertz":%1})").arg(145'000'000 + i * 100).toUtf8());
    QVERIFY(flooding.waitFor(QStringLiteral("error")));
    QCOMPARE(flooding.last().value("text").toString(), QStringLiteral("too many messages: some were dropped"));
    QVERIFY(tuned.size() <= int(WebClient::BurstMessages) + 40);
    QVERIFY(flooding.isOpen());
    // The others' changes still go out while the flood goes on.
    m_link->setSimulatedFrequency(160'000'000);
    QTRY_COMPARE(other.latestState().value("hertz").toDouble(), 160'000'000.0);
    // A browser that keeps flooding is cut off.
    for (int i = 0; i < WebClient::DroppedBeforeCut; ++i)
        flooding.send(R"({"type":"step","hertz":100})");
    QVERIFY(flooding.waitForClose());
    QCOMPARE(flooding.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(flooding.closeReason(), QStringLiteral("too many messages"));
    QVERIFY(other.isOpen());
}

void tst_WebRemote::listensOnAnyFreePort()
{
    QVERIFY(m_remote->isListening());
    QVERIFY(m_remote->serverPort() != 0);
    QCOMPARE(m_remote->url(), QStringLiteral("http://127.0.0.1:%1/").arg(m_remote->serverPort()));
    WebRemote second(m_link);
    QVERIFY(!second.listen(QHostAddress::LocalHost, m_remote->serverPort()));
    QVERIFY(!second.errorString().isEmpty());
    m_remote->close();
    QVERIFY(!m_remote->isListening());
}

void tst_WebRemote::beyondLoopbackOnlyWithAPassword()
{
    WebRemote open(m_link);
    QVERIFY(!open.listen(QHostAddress::AnyIPv4, 0));
    QCOMPARE(open.errorString(), QStringLiteral("a password is needed to serve the page beyond this computer"));
    QVERIFY(!open.isListening());
}

void tst_WebRemote::beyondLoopbackBrowsersLogIn()
{
    WebRemote guarded(m_link);
    guarded.setPasswordHash(PasswordHash::make(QStringLiteral("sofa + shack"), 10));
    QVERIFY2(guarded.listen(QHostAddress::AnyIPv4, 0), qPrintable(guarded.errorString()));
    QVERIFY(guarded.loginRequired());
    const quint16 port = guarded.serverPort();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);

    // Nothing but the login form without a session.
    HttpReply page = get(port, "/", host);
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("id=\"password\""));
    QVERIFY(!page.body.contains("id=\"frequency\""));
    QCOMPARE(get(port, "/remote.js", host).status, 403);
    WebTestClient stranger(port, originOf(port));
    QVERIFY(stranger.waitForClose());
    QCOMPARE(stranger.closeReason(), QStringLiteral("login needed"));
    QVERIFY(stranger.messages().isEmpty());

    // The right password: a session cookie out of scripts' reach and other sites' requests.
    const HttpReply login = postPassword(port, "sofa + shack");
    QCOMPARE(login.status, 303);
    const QRegularExpressionMatch cookie =
        QRegularExpression(QStringLiteral("(?im)^set-cookie: (vexar_session=[A-Za-z0-9_-]{43})(.*)$"))
            .match(QString::fromLatin1(login.head));
    QVERIFY2(cookie.hasMatch(), login.head.constData());
    QVERIFY(cookie.captured(2).contains(QLatin1String("HttpOnly")));
    QVERIFY(cookie.captured(2).contains(QLatin1String("SameSite=Strict")));
    const QByteArray session = cookie.captured(1).toLatin1();
    page = get(port, "/", host, session);
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("id=\"frequency\""));
    QCOMPARE(get(port, "/remote.js", host, session).status, 200);
    WebTestClient member(port, originOf(port), QStringLiteral("/socket"), session);
    QVERIFY(member.waitForState());
    WebTestClient forger(port, originOf(port), QStringLiteral("/socket"), session.left(30) + "AAAAAAAAAAAAA");
    QVERIFY(forger.waitForClose());

    // A wrong password is refused, and the next try from that address must wait, even the right one.
    HttpReply wrong = postPassword(port, "sofa + shacks");
    QCOMPARE(wrong.status, 401);
    QVERIFY(wrong.body.contains("Wrong password."));
    QVERIFY(!wrong.head.toLower().contains("set-cookie"));
    wrong = postPassword(port, "sofa + shack");
    QCOMPARE(wrong.status, 429);
    QTest::qWait(int(LoginThrottle::FirstWaitMs) + 100);
    QCOMPARE(postPassword(port, "sofa + shack").status, 303);
}

void tst_WebRemote::servesOverTls()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString certificate = folder.filePath(QStringLiteral("cert.pem"));
    const QString key = folder.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                                              "-days", "1", "-keyout", key, "-out", certificate});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        QSKIP("openssl cannot make a test certificate here");
    const TlsFiles files = loadTlsFiles(certificate, key);
    QVERIFY2(files.ok(), qPrintable(files.error));
    QVERIFY(!loadTlsFiles(key, key).ok());

    WebRemote secure(m_link);
    secure.setTls(files.configuration);
    QVERIFY2(secure.listen(QHostAddress::LocalHost, 0), qPrintable(secure.errorString()));
    QVERIFY(secure.url().startsWith(QLatin1String("https://127.0.0.1:")));
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), secure.serverPort());
    // The server answers in this thread's event loop: waited for, not blocked on.
    QVERIFY2(QTest::qWaitFor([&socket] { return socket.isEncrypted(); }, 20000), qPrintable(socket.errorString()));
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    QVERIFY(QTest::qWaitFor(
        [&] {
            reply += socket.readAll();
            return reply.contains("id=\"frequency\"");
        },
        20000));
    QVERIFY(reply.startsWith("HTTP/1.1 200"));
    // Plain HTTP on the TLS port gets no page.
    QCOMPARE(get(secure.serverPort(), "/", "127.0.0.1").status, 0);
}

QTEST_MAIN(tst_WebRemote)
#include "tst_WebRemote.moc"

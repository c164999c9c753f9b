// SPDX-License-Identifier: GPL-3.0-or-later
// The browser remote's server on a simulated radio, with real sockets on loopback: the page and
// its headers, the state every browser is sent, tuning from a browser, and what is refused
// (another site's page, malformed and oversized messages, a flood) with no harm to the others;
// the radio's sound to the browsers that ask for it, and a browser that does not read it.

#include "audio/AudioCapture.h"
#include "audio/AudioChannel.h"
#include "link/ReceiverLink.h"
#include "tests/unit/web/WebTestClient.h"
#include "web/AudioFanOut.h"
#include "web/AudioFrame.h"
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
#include <QTimer>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <opus.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <numbers>

namespace {

// What came back for one request. A status of 0 means that no whole reply arrived, as when
// connecting fails or the time runs out.
struct HttpReply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// Declared ahead of its definition because get and postPassword call it. The default for body can
// stand only here, since it may not be given a second time in the definition.
HttpReply request(quint16 port, const QByteArray& head, const QByteArray& body = {});

// One request as a browser sends it, with the Host it names; the reply once its head and as
// much body as it announces have come.
HttpReply get(quint16 port, const QByteArray& path, const QByteArray& host, const QByteArray& cookies = {})
{
    // Each header line ends with its own CRLF. request() adds the empty line that closes the head,
    // so none is added here.
    QByteArray head = "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (!cookies.isEmpty())
        head += "Cookie: " + cookies + "\r\n";
    return request(port, head);
}

// The login form sent with this password.
HttpReply postPassword(quint16 port, const QByteArray& password)
{
    // Percent-encoding is needed because a bare + in a form means a space: "sofa + shack" goes out
    // as sofa%20%2B%20shack. Content-Length below counts the encoded bytes.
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
    // This blocks without running the event loop the server lives in. It still succeeds, because
    // the system completes a connection to a listening port before the server accepts it.
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(head + "\r\n" + body);
    QByteArray reply;
    HttpReply result;
    // The server runs in this same thread, so the reply can come only while events are handled.
    // qWaitFor does that between its tries, where a blocking read would wait in vain.
    const bool whole = QTest::qWaitFor(
        [&] {
            reply += socket.readAll();
            // The reply may come in pieces. Until the empty line after the head has arrived there
            // is nothing to judge, and from then on head and body are cut afresh from all that has
            // come.
            const qsizetype end = reply.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            result.head = reply.left(end);
            result.body = reply.mid(end + 4);
            const QRegularExpressionMatch length =
                QRegularExpression(QStringLiteral("(?i)content-length:\\s*(\\d+)")).match(QString::fromLatin1(result.head));
            // With a Content-Length, the reply is whole when that many bytes of body are there.
            // Without one, the head is enough, and the body is whatever came with it.
            return !length.hasMatch() || result.body.size() >= length.captured(1).toLongLong();
        },
        10000);
    if (!whole)
        return {};
    // A status line begins "HTTP/1.1 ", which is nine characters, so the three digits of the
    // status start at index 9.
    result.status = reply.mid(9, 3).toInt();
    return result;
}

QString originOf(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// A whole number of cycles falls into each 20 ms frame at any rate: 1000 * 0.02 = 20. toneShare
// needs that to come near 1.
constexpr double ToneHz = 1000.0;

// The sound input as the capture hands it over: a steady 1 kHz tone, intervalMs apart in blocks
// of samplesPerBlock (faster than real time where a test needs much sound soon).
class ToneSource : public QObject
{
public:
    // Keeps the capture's pointer without owning it, so the channel the capture belongs to must be
    // declared before the source and outlive it.
    ToneSource(AudioCapture* capture, int samplesPerBlock, int intervalMs)
        : m_capture(capture),
          m_block(samplesPerBlock)
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { emitBlock(); });
        // The timer needs a running event loop, so sound is made only while the test waits and not
        // while it computes.
        m_timer.start(intervalMs);
    }

private:
    void emitBlock()
    {
        for (qint16& sample : m_block) {
            // The peak of 10000 is under a third of what 16 bits hold, so the tone is never
            // clipped.
            sample = qint16(10000 * std::sin(m_phase));
            // The phase is carried from block to block, since a jump at each seam would put clicks
            // into the tone. fmod keeps it below one turn, so it does not grow and lose precision
            // over a long run.
            m_phase = std::fmod(m_phase + 2 * std::numbers::pi * ToneHz / AudioFrame::CaptureRate, 2 * std::numbers::pi);
        }
        // Emits the capture's own signal, so that all behind it works as with real sound. The
        // block's memory is used again at the next tick.
        emit m_capture->captured(m_block.constData(), m_block.size());
    }

    AudioCapture* m_capture;
    QList<qint16> m_block;
    QTimer m_timer;
    double m_phase = 0;
};

// How much of the sound's power is in the tone (Goertzel): near 1 for a clean tone of a whole
// number of cycles.
double toneShare(const QList<float>& samples, int rate)
{
    // The one constant the filter needs, set by the tone's frequency and the sample rate. It must
    // be the rate of the samples given, or another frequency is measured.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * ToneHz / rate);
    double previous = 0, beforePrevious = 0, total = 0;
    for (float sample : samples) {
        const double next = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = next;
        total += double(sample) * sample;
    }
    // The squared strength of the tone, taken from the last two values of the filter alone, so no
    // value per sample has to be stored.
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // For a pure tone of amplitude A over N samples, power is (N * A / 2)² and total is N * A² /
    // 2, so the result is 1 whatever the volume. Silence and an empty list give 0 instead of a
    // division by zero.
    return total > 0 ? 2 * power / (samples.size() * total) : 0;
}

QList<float> pcmSamples(const QByteArray& frame)
{
    QList<float> samples;
    // Starts after the header and takes two bytes a sample, low byte first. The condition at + 1 <
    // size leaves out a single byte left at the end instead of reading past it.
    for (qsizetype at = AudioFrame::HeaderBytes; at + 1 < frame.size(); at += 2)
        samples.append(qFromLittleEndian<qint16>(frame.constData() + at));
    return samples;
}

// The frames decoded as the page's decoder would, in order; the last frame's samples.
QList<float> lastOpusFrame(const QList<QByteArray>& frames)
{
    // An Opus decoder carries its state from one packet to the next, so all frames are decoded
    // from the first on, though only the last one's samples are wanted.
    int status = 0;
    OpusDecoder* decoder = opus_decoder_create(AudioFrame::CaptureRate, 1, &status);
    // Room for one frame. The decoder is told this size and answers a longer packet with an error,
    // so it does not write past the end.
    QList<opus_int16> decoded(AudioFrame::CaptureSamples);
    int count = 0;
    for (const QByteArray& frame : frames) {
        count = opus_decode(decoder, reinterpret_cast<const unsigned char*>(frame.constData()) + AudioFrame::HeaderBytes,
                            opus_int32(frame.size() - AudioFrame::HeaderBytes), decoded.data(), int(decoded.size()), 0);
    }
    opus_decoder_destroy(decoder);
    // count is negative when the last packet could not be decoded. The empty list returned then
    // fails the caller's check on the number of samples.
    return count > 0 ? QList<float>(decoded.cbegin(), decoded.cbegin() + count) : QList<float>();
}

// Every frame's header is the format's, and none is missing between the first and the last.
QString headersProblem(const QList<QByteArray>& frames, AudioFrame::Format format)
{
    // Empty until the first frame, so the numbering may start anywhere. An empty string as the
    // result means no problem, and otherwise it names the first one found.
    std::optional<quint32> previous;
    for (const QByteArray& frame : frames) {
        const auto header = AudioFrame::readHeader(frame);
        if (!header)
            return QStringLiteral("a frame without a header");
        if (header->format != format || header->sampleRate != AudioFrame::sampleRate(format))
            return QStringLiteral("a frame at %1 Hz").arg(header->sampleRate);
        // Each number must be exactly one more than the one before, so a frame lost, repeated or
        // out of order is noticed. For example, 7 after 5 gives "frame 7 after 5".
        if (previous && header->sequence != *previous + 1)
            return QStringLiteral("frame %1 after %2").arg(header->sequence).arg(*previous);
        previous = header->sequence;
    }
    return {};
}

// A browser that opens the page's socket and then reads nothing, with a fixed receive buffer so
// that what it does not read piles up in the server soon (a phone on a weak link, a frozen tab).
class StalledBrowser
{
public:
    // Plain system sockets, because a QWebSocket would go on reading by itself whenever events are
    // handled, and nothing would pile up.
    explicit StalledBrowser(quint16 port)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        // Set before connecting, so that the connection is set up with the small buffer from the
        // start. A fixed size also keeps the system from enlarging it as data comes in.
        const int size = 32 * 1024;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // On failure the handshake is not sent. The test then notices at its first readUntil, and
        // the destructor still closes the descriptor.
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
        // The WebSocket handshake written out by hand. Origin names the same host and port as
        // Host, as the server's own page would. The answer is left unread until the test calls
        // readUntil.
        write("GET /socket HTTP/1.1\r\nHost: " + host
              + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                "Sec-WebSocket-Version: 13\r\nOrigin: http://"
              + host + "\r\n\r\n");
    }
    // The object owns the descriptor. Copying is deleted below because a copy would close the same
    // descriptor a second time.
    ~StalledBrowser() { ::close(m_fd); }
    StalledBrowser(const StalledBrowser&) = delete;
    StalledBrowser& operator=(const StalledBrowser&) = delete;

    // A text message, masked as a browser sends it.
    void send(const QByteArray& text)
    {
        const QByteArray mask = "\x12\x34\x56\x78";
        QByteArray frame;
        // 0x81 is a whole text message in one frame, and 0x80 marks it as masked. The length
        // shares that second byte, so text must not be longer than 125 bytes. The longest one sent
        // here has 41, which gives 0xA9.
        frame.append(char(0x81)).append(char(0x80 | text.size())).append(mask);
        // Each byte is combined by XOR with the mask's four bytes in turn, as the protocol asks of
        // everything a client sends.
        for (qsizetype i = 0; i < text.size(); ++i)
            frame.append(char(text[i] ^ mask[i % 4]));
        write(frame);
    }

    // Reads what has come until text is among it (the server's frames are not masked).
    bool readUntil(const QByteArray& text, int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                char chunk[65536];
                // Takes all that has arrived without blocking, since blocking would stop the
                // server in this same thread. The loop ends when nothing more is there or the
                // connection is closed.
                for (ssize_t got; (got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
                    m_read.append(chunk, got);
                // What comes after text stays for the next search.
                if (const qsizetype found = m_read.indexOf(text); found >= 0) {
                    // All up to and including text is thrown away, sound frames too. Successive
                    // calls must therefore ask for things in the order the server sent them.
                    m_read.remove(0, found + text.size());
                    return true;
                }
                return false;
            },
            timeoutMs);
    }

private:
    // QCOMPARE returns from the function it stands in, so that function must return void. A short
    // write marks the test as failed but only leaves write() itself.
    void write(const QByteArray& bytes) { QCOMPARE(::send(m_fd, bytes.constData(), bytes.size(), 0), bytes.size()); }

    int m_fd;
    QByteArray m_read;
};

} // namespace

class tst_WebRemote : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function, and for each row of its data,
    // so no row sees the frequency or the browsers another one left.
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
    void soundReachesTheBrowsersThatAsk_data();
    void soundReachesTheBrowsersThatAsk();
    void noSoundWithoutAnAudioInput();
    void soundOnlyForBrowsersThatLoggedIn();
    void browserThatDoesNotReadIsLoweredThenCut();

private:
    // Made in init and deleted in cleanup, so both are valid throughout every test. Tests that
    // need other settings make a second WebRemote on the same link.
    ReceiverLink* m_link = nullptr;
    WebRemote* m_remote = nullptr;
};

void tst_WebRemote::init()
{
    m_link = new ReceiverLink;
    // Every test starts from 145.5 MHz. The steps in browserTunes and the checks that nothing was
    // tuned count on this value.
    m_link->setSimulatedFrequency(145'500'000);
    m_link->setSimulation(true);
    m_remote = new WebRemote(m_link);
    QVERIFY2(m_remote->listen(QHostAddress::LocalHost, 0), qPrintable(m_remote->errorString()));
}

void tst_WebRemote::cleanup()
{
    // The remote goes first because it was given the link's pointer and must not outlive it.
    delete m_remote;
    delete m_link;
}

void tst_WebRemote::servesThePage_data()
{
    QTest::addColumn<QByteArray>("path");
    // The host is given without a port. The test adds the port, which is known only once the
    // server listens.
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
    // The refused rows are checked by their status alone, so their other columns are empty.
    if (status != 200)
        return;
    // Header names may come in any case, so the head is made lower case and the texts looked for
    // below are written that way.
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
    // 1008 is the WebSocket code for a broken policy. The socket is opened first and then closed
    // with this code, so the browser learns why.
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
    // Only the origins that hold %1 get the server's port. The others must reach the server
    // exactly as they are written.
    WebTestClient client(port, origin.contains(QLatin1String("%1")) ? origin.arg(port) : origin, path);
    if (accepted) {
        QVERIFY(client.waitForState());
        QCOMPARE(m_remote->clientCount(), 1);
        return;
    }
    QVERIFY(client.waitForClose());
    if (closeCode)
        QCOMPARE(int(client.closeCode()), closeCode);
    // Not even the first state may go out to a refused browser, since that would already tell
    // another site what the radio is doing.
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
    // The frequency goes out twice: as the text to show and as a number to reckon with. A double
    // holds whole hertz exactly, so comparing for equality is sound.
    QCOMPARE(first.last().value("hertz").toDouble(), 145'500'000.0);
    // Null and not false: without a value for the squelch the page can tell "not known" from
    // "closed".
    QVERIFY(first.last().value("squelch").isNull());

    // A change from anywhere else (the window, a rigctld client) reaches every browser.
    m_link->setSimulatedFrequency(430'000'000);
    // Both have had their first state already, so this waits for the one the change brings about.
    QVERIFY(first.waitFor(QStringLiteral("state")));
    QVERIFY(second.waitFor(QStringLiteral("state")));
    QCOMPARE(first.last().value("frequency").toString(), QStringLiteral("430000000"));
    QCOMPARE(second.last().value("frequency").toString(), QStringLiteral("430000000"));
}

void tst_WebRemote::noRadioShownAsTheWindowShowsIt()
{
    // Turned off before the browser connects, so that its very first state is the one without a
    // radio.
    m_link->setSimulation(false);
    const quint16 port = m_remote->serverPort();
    WebTestClient client(port, originOf(port));
    QVERIFY(client.waitForState());
    QCOMPARE(client.last().value("ready").toBool(), false);
    QCOMPARE(client.last().value("frequency").toString(), QStringLiteral("NoReceiver"));
    // Null and not 0, so that a page cannot take it for a frequency.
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
    // A number without a unit is read as megahertz, and one with a unit by that unit, as in the
    // next row.
    QTest::newRow("typed in megahertz") << QByteArray(R"({"type":"typed","text":"118.1"})") << qint64(118'100'000);
    QTest::newRow("typed in kilohertz") << QByteArray(R"({"type":"typed","text":"88500 kHz"})") << qint64(88'500'000);
    // Steps count from where the radio is: 145'500'000 + 12'500 = 145'512'500, and in the next row
    // 145'500'000 - 1'000'000 = 144'500'000.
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
    // latestState() is tried until the value fits, as other states may arrive before it. The
    // browser that tuned must see the result just as the one that only watches does.
    QTRY_COMPARE(watching.latestState().value("hertz").toDouble(), double(hertz));
    QTRY_COMPARE(tuning.latestState().value("hertz").toDouble(), double(hertz));
}

void tst_WebRemote::badMessagesAnswerOnlyTheirBrowser_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << QByteArray("hello") << "not a JSON object";
    QTest::newRow("unknown type") << QByteArray(R"({"type":"transmit"})") << "unknown message type";
    // An empty expectation means that any words will do, as long as there are some. The wording
    // for mistyped frequencies is not fixed here.
    QTest::newRow("typed nonsense") << QByteArray(R"({"type":"typed","text":"abc"})") << QString();
    // Too long to be taken as a message, yet not so long that the connection is closed. That
    // second limit is the subject of oversizedFrameClosesOnlyItsBrowser.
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
    // None of the rows may move the radio from where init put it.
    QCOMPARE(m_link->simulatedFrequency(), qint64(145'500'000));
    // The sender stays connected and is still obeyed; the other heard no error.
    sender.send(R"({"type":"tune","hertz":146000000})");
    // Does two jobs: it shows that the sender is still obeyed, and it gives the other browser
    // something to wait for. An error sent to it by mistake would have come before this state and
    // be found in the loop below.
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
    // Four times the largest frame allowed, so it is well over the limit whatever the constant is
    // set to.
    sender.send(QByteArray(WebClient::MaxFrameBytes * 4, 'x'));
    QVERIFY(sender.waitForClose());
    // The client can see the close before the server has dropped it from its count, so the count
    // is waited for.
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
    // Counts the tunings that were really carried out, which is how many messages got past the
    // limit.
    QSignalSpy tuned(m_link, &ReceiverLink::simulatedFrequencyChanged);
    // Far more than the burst at once: the rest are dropped and the browser told, once.
    for (int i = 0; i < 200; ++i)
        flooding.send(QStringLiteral(R"({"type":"tune","hertz":%1})").arg(145'000'000 + i * 100).toUtf8());
    QVERIFY(flooding.waitFor(QStringLiteral("error")));
    QCOMPARE(flooding.last().value("text").toString(), QStringLiteral("too many messages: some were dropped"));
    // 40 more than the burst are allowed for, so the bound does not hang on exact timing. It is
    // still meant to be far below the 200 sent.
    QVERIFY(tuned.size() <= int(WebClient::BurstMessages) + 40);
    QVERIFY(flooding.isOpen());
    // The others' changes still go out while the flood goes on.
    m_link->setSimulatedFrequency(160'000'000);
    QTRY_COMPARE(other.latestState().value("hertz").toDouble(), 160'000'000.0);
    // A browser that keeps flooding is cut off.
    for (int i = 0; i < WebClient::DroppedBeforeCut; ++i)
        flooding.send(R"({"type":"step","hertz":100})");
    QVERIFY(flooding.waitForClose());
    // Code and reason are both checked: the page can tell being cut off for flooding from losing
    // its connection.
    QCOMPARE(flooding.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(flooding.closeReason(), QStringLiteral("too many messages"));
    QVERIFY(other.isOpen());
}

void tst_WebRemote::listensOnAnyFreePort()
{
    QVERIFY(m_remote->isListening());
    // Port 0 was asked for in init, so serverPort() must give the one really taken. Every test
    // builds its addresses from it.
    QVERIFY(m_remote->serverPort() != 0);
    QCOMPARE(m_remote->url(), QStringLiteral("http://127.0.0.1:%1/").arg(m_remote->serverPort()));
    WebRemote second(m_link);
    // The port is in use by the first remote. The second must report that and give a reason, not
    // seem to listen.
    QVERIFY(!second.listen(QHostAddress::LocalHost, m_remote->serverPort()));
    QVERIFY(!second.errorString().isEmpty());
    m_remote->close();
    QVERIFY(!m_remote->isListening());
}

void tst_WebRemote::beyondLoopbackOnlyWithAPassword()
{
    WebRemote open(m_link);
    // AnyIPv4 makes the page reachable from other computers. listen() refuses that outright while
    // no password hash is set.
    QVERIFY(!open.listen(QHostAddress::AnyIPv4, 0));
    QCOMPARE(open.errorString(), QStringLiteral("a password is needed to serve the page beyond this computer"));
    QVERIFY(!open.isListening());
}

void tst_WebRemote::beyondLoopbackBrowsersLogIn()
{
    WebRemote guarded(m_link);
    // The spaces and the + in the password also test the way through the form: the wrong decoding
    // of either would make the right password fail.
    guarded.setPasswordHash(PasswordHash::make(QStringLiteral("sofa + shack"), 10));
    QVERIFY2(guarded.listen(QHostAddress::AnyIPv4, 0), qPrintable(guarded.errorString()));
    QVERIFY(guarded.loginRequired());
    const quint16 port = guarded.serverPort();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);

    // Nothing but the login form without a session.
    HttpReply page = get(port, "/", host);
    // Status 200 does not show which page came, so the form is told from the radio's page by the
    // ids in it.
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("id=\"password\""));
    QVERIFY(!page.body.contains("id=\"frequency\""));
    QCOMPARE(get(port, "/remote.js", host).status, 403);
    WebTestClient stranger(port, originOf(port));
    QVERIFY(stranger.waitForClose());
    // The reason lets the page tell a missing login from other closings. No state may have gone
    // out before it.
    QCOMPARE(stranger.closeReason(), QStringLiteral("login needed"));
    QVERIFY(stranger.messages().isEmpty());

    // The right password: a session cookie out of scripts' reach and other sites' requests.
    const HttpReply login = postPassword(port, "sofa + shack");
    QCOMPARE(login.status, 303);
    // Group 1 is the name and its 43-character token, ready to be sent back as a Cookie header.
    // Group 2 holds the attributes. With the m option, ^ and $ match at each line of the head.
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
    // Keeps the 14 characters of "vexar_session=" and the first 16 of the token and puts 13 others
    // behind them. A token that merely begins like a real one must not open the socket.
    WebTestClient forger(port, originOf(port), QStringLiteral("/socket"), session.left(30) + "AAAAAAAAAAAAA");
    QVERIFY(forger.waitForClose());

    // A wrong password is refused, and the next try from that address must wait, even the right one.
    HttpReply wrong = postPassword(port, "sofa + shacks");
    QCOMPARE(wrong.status, 401);
    QVERIFY(wrong.body.contains("Wrong password."));
    QVERIFY(!wrong.head.toLower().contains("set-cookie"));
    wrong = postPassword(port, "sofa + shack");
    // This is the right password, yet it gets 429 and not 303. The wait applies to the address,
    // before the password counts for anything.
    QCOMPARE(wrong.status, 429);
    // 100 ms more than the first wait, so that the retry does not fall just before its end.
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
    // Makes a self-signed certificate and a key without a passphrase in the temporary folder, so
    // no key has to be kept with the tests.
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                                              "-days", "1", "-keyout", key, "-out", certificate});
    // Without the openssl program there is nothing to serve with, so the test is skipped and not
    // failed.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        QSKIP("openssl cannot make a test certificate here");
    const TlsFiles files = loadTlsFiles(certificate, key);
    QVERIFY2(files.ok(), qPrintable(files.error));
    // A key in the certificate's place must be reported when the files are loaded, before any
    // server is started with them.
    QVERIFY(!loadTlsFiles(key, key).ok());

    WebRemote secure(m_link);
    // Set before listen(), as with the password above. The address then begins with https.
    secure.setTls(files.configuration);
    QVERIFY2(secure.listen(QHostAddress::LocalHost, 0), qPrintable(secure.errorString()));
    QVERIFY(secure.url().startsWith(QLatin1String("https://127.0.0.1:")));
    QSslSocket socket;
    // The certificate is self-signed, so checking it would fail. The test is about the server
    // speaking TLS, not about who vouches for it.
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), secure.serverPort());
    // The server answers in this thread's event loop: waited for, not blocked on.
    QVERIFY2(QTest::qWaitFor([&socket] { return socket.isEncrypted(); }, 20000), qPrintable(socket.errorString()));
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    // The reply comes in pieces, so it is collected until a mark of the radio's page is in it. It
    // can come only while events are handled.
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

void tst_WebRemote::soundReachesTheBrowsersThatAsk_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<AudioFrame::Format>("format");
    // This message names no format, so the row also fixes Opus as the default.
    QTest::newRow("Opus unless asked") << QByteArray(R"({"type":"audio","on":true})") << AudioFrame::Format::Opus;
    QTest::newRow("plain samples for a browser without Opus")
        << QByteArray(R"({"type":"audio","on":true,"format":"pcm"})") << AudioFrame::Format::Pcm16k;
}

void tst_WebRemote::soundReachesTheBrowsersThatAsk()
{
    QFETCH(QByteArray, message);
    QFETCH(AudioFrame::Format, format);
    AudioChannel channel([] { return RecordingSubject{}; });
    m_remote->setAudio(&channel);
    // 480 samples every 10 ms. The source starts at once, so sound is already coming in before any
    // browser has asked for it.
    ToneSource tone(channel.capture(), 480, 10);
    const quint16 port = m_remote->serverPort();
    WebTestClient asking(port, originOf(port));
    WebTestClient other(port, originOf(port));
    WebTestClient deaf(port, originOf(port));
    QVERIFY(asking.waitForState());
    QVERIFY(other.waitForState());
    QVERIFY(deaf.waitForState());
    // Nobody listens: the capture's samples are not even taken.
    QVERIFY(!m_remote->sound()->isTapped());

    asking.send(message);
    // Asks for Opus in both rows. In the row for plain samples, the two formats are therefore sent
    // side by side from the same input.
    other.send(R"({"type":"audio","on":true,"format":"opus"})");
    QVERIFY(asking.waitFor(QStringLiteral("audio")));
    QCOMPARE(asking.last().value("on").toBool(), true);
    QCOMPARE(asking.last().value("format").toString(), AudioFrame::name(format));
    QCOMPARE(asking.last().value("rate").toInt(), AudioFrame::sampleRate(format));
    // The capture is tapped from the first listener on, and let go after the last, as the end of
    // this test shows.
    QVERIFY(m_remote->sound()->isTapped());
    // 25 frames of 20 ms are half a second of sound, enough to show a steady stream with no number
    // missing.
    QTRY_VERIFY_WITH_TIMEOUT(asking.frames().size() >= 25, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(other.frames().size() >= 25, 20000);

    const QList<QByteArray> frames = asking.frames();
    const QString problem = headersProblem(frames, format);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(headersProblem(other.frames(), AudioFrame::Format::Opus).isEmpty(),
             qPrintable(headersProblem(other.frames(), AudioFrame::Format::Opus)));
    // What arrives is the tone, 20 ms of it a frame.
    const QList<float> last = format == AudioFrame::Format::Opus ? lastOpusFrame(frames) : pcmSamples(frames.last());
    // At 16'000 samples a second, for example, a frame of 20 ms is 16'000 * 20 / 1000 = 320
    // samples.
    QCOMPARE(last.size(), AudioFrame::sampleRate(format) * AudioFrame::FrameMs / 1000);
    // Opus is lossy, so the share is not quite 1. Noise, silence or samples read at the wrong rate
    // would fall far below 0.9.
    QVERIFY2(toneShare(last, AudioFrame::sampleRate(format)) > 0.9,
             qPrintable(QString::number(toneShare(last, AudioFrame::sampleRate(format)))));
    QVERIFY(deaf.frames().isEmpty());

    // Sound off: the browser is told, and nothing follows that word; with no one left, the capture
    // is let go.
    asking.send(R"({"type":"audio","on":false})");
    QVERIFY(asking.waitFor(QStringLiteral("audio")));
    QCOMPARE(asking.last().value("on").toBool(), false);
    // Counted once the word "off" has come. Messages arrive in order on the socket, so a frame
    // counted later would have been sent after that word.
    const qsizetype heard = asking.frames().size();
    // The other browser still listens, so the tap must stay when only one of the two leaves.
    QVERIFY(m_remote->sound()->isTapped());
    other.send(R"({"type":"audio","on":false})");
    // Waited for, since nothing was read from this browser to show that its message has been
    // handled.
    QTRY_VERIFY(!m_remote->sound()->isTapped());
    // Time for about 15 more frames. One wrongly sent would show in the count below.
    QTest::qWait(300);
    QCOMPARE(asking.frames().size(), heard);
    // The channel is local and ends with this function, while m_remote lives on until cleanup, so
    // the remote must let go of it here.
    m_remote->setAudio(nullptr);
}

void tst_WebRemote::noSoundWithoutAnAudioInput()
{
    const quint16 port = m_remote->serverPort();
    WebTestClient client(port, originOf(port));
    QVERIFY(client.waitForState());
    client.send(R"({"type":"audio","on":true})");
    QVERIFY(client.waitFor(QStringLiteral("error")));
    QCOMPARE(client.last().value("text").toString(), QStringLiteral("no audio from this radio"));
    // A refused request must not leave the browser counted as a listener.
    QCOMPARE(m_remote->sound()->listenerCount(), 0);
}

// Beyond loopback the sound goes only over a socket opened with a session; a socket without one
// is closed before it can ask.
void tst_WebRemote::soundOnlyForBrowsersThatLoggedIn()
{
    AudioChannel channel([] { return RecordingSubject{}; });
    // Declared after the channel and so destroyed before it. That is why this test need not take
    // the channel away again at its end.
    WebRemote guarded(m_link);
    guarded.setAudio(&channel);
    guarded.setPasswordHash(PasswordHash::make(QStringLiteral("porch"), 10));
    QVERIFY2(guarded.listen(QHostAddress::AnyIPv4, 0), qPrintable(guarded.errorString()));
    ToneSource tone(channel.capture(), 480, 10);
    const quint16 port = guarded.serverPort();

    WebTestClient stranger(port, originOf(port));
    // Sent without waiting for a state, which never comes to this browser. It tries to get its
    // request in before the server closes the socket.
    stranger.send(R"({"type":"audio","on":true})");
    QVERIFY(stranger.waitForClose());
    QCOMPARE(stranger.closeReason(), QStringLiteral("login needed"));
    // Sound keeps coming in all this time, so a frame on its way to the stranger would have had
    // time to arrive.
    QTest::qWait(200);
    QVERIFY(stranger.frames().isEmpty());
    QCOMPARE(guarded.sound()->listenerCount(), 0);

    const HttpReply login = postPassword(port, "porch");
    const QRegularExpressionMatch cookie =
        QRegularExpression(QStringLiteral("(?im)^set-cookie: (vexar_session=[A-Za-z0-9_-]{43})")).match(QString::fromLatin1(login.head));
    QVERIFY2(cookie.hasMatch(), login.head.constData());
    WebTestClient member(port, originOf(port), QStringLiteral("/socket"), cookie.captured(1).toLatin1());
    QVERIFY(member.waitForState());
    member.send(R"({"type":"audio","on":true})");
    QTRY_VERIFY_WITH_TIMEOUT(member.frames().size() >= 5, 20000);
    // Only the member counts. The stranger's request has left no trace among the listeners.
    QCOMPARE(guarded.sound()->listenerCount(), 1);
}

// A browser that takes nothing of its sound is moved to the lower rate, then taken off the sound,
// and told both times; the others' frames go on without a gap, and its state still reaches it.
void tst_WebRemote::browserThatDoesNotReadIsLoweredThenCut()
{
    AudioChannel channel([] { return RecordingSubject{}; });
    m_remote->setAudio(&channel);
    // Four times real time, so that the stalled browser's buffers fill in seconds.
    ToneSource tone(channel.capture(), AudioFrame::CaptureSamples, 5);
    const quint16 port = m_remote->serverPort();
    WebTestClient keeping(port, originOf(port));
    QVERIFY(keeping.waitForState());
    StalledBrowser stalled(port);
    // 101 is the status of an accepted WebSocket handshake. All up to it is taken out of the
    // buffer, so the later searches start behind it.
    QVERIFY(stalled.readUntil(" 101 "));
    QTRY_COMPARE(m_remote->clientCount(), 2);
    // Watches from before either browser asks for sound, so the first slowing cannot be missed.
    QSignalSpy slowed(m_remote, &WebRemote::clientSlowed);
    keeping.send(R"({"type":"audio","on":true})");
    // Plain samples take far more bytes than Opus, so the buffers of the browser that does not
    // read fill sooner.
    stalled.send(R"({"type":"audio","on":true,"format":"pcm"})");
    QTRY_COMPARE(m_remote->sound()->listenerCount(), 2);

    // The server's signal is used because the stalled browser reads nothing and cannot say itself
    // what it was told. The wait is long, since the buffers of the system must fill before the
    // server notices anything.
    QTRY_COMPARE_WITH_TIMEOUT(slowed.size(), 2, 90000);
    // The order matters: first the lower rate, and only when that does not help either, the end of
    // the sound. The second argument of the signal is the text for the browser.
    QCOMPARE(slowed[0][1].toString(), QStringLiteral("this browser is not keeping up: the sound goes at 8 kHz"));
    QCOMPARE(slowed[1][1].toString(), QStringLiteral("this browser could not keep up with the sound: it was stopped"));
    // The one left is the browser that keeps reading.
    QCOMPARE(m_remote->sound()->listenerCount(), 1);

    // Counted after the other was cut, so ten more frames show that the sound went on. The headers
    // are then checked over the whole run, including the time when the other was being slowed.
    const qsizetype heard = keeping.frames().size();
    QTRY_VERIFY_WITH_TIMEOUT(keeping.frames().size() >= heard + 10, 20000);
    const QString problem = headersProblem(keeping.frames(), AudioFrame::Format::Opus);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(keeping.isOpen());
    // The stalled browser has lost the sound but not its connection, so both still count as
    // clients.
    QCOMPARE(m_remote->clientCount(), 2);
    // Once it reads again, it finds both words, and the radio's state still comes to it.
    QVERIFY(stalled.readUntil(R"("reason":"this browser is not keeping up: the sound goes at 8 kHz")"));
    // Searched for after the first word, as readUntil discards what comes before a match. The
    // sound frames that had piled up between the two are passed over in the same way.
    QVERIFY(stalled.readUntil(R"("on":false,"reason":"this browser could not keep up with the sound: it was stopped")"));
    m_link->setSimulatedFrequency(146'000'000);
    // 146 MHz differs from the frequency the test began with, so an earlier state still in the
    // buffer cannot be taken for this one.
    QVERIFY(stalled.readUntil(R"("hertz":146000000)"));
    m_remote->setAudio(nullptr);
}

// The macro makes a main function with an application object, whose event loop the sockets and
// timers here depend on.
QTEST_MAIN(tst_WebRemote)
#include "tst_WebRemote.moc"

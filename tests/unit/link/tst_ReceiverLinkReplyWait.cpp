// SPDX-License-Identifier: GPL-3.0-or-later
// How long a request waits for the radio, how each request ends, what becomes of a reply that
// comes late, and a collision on the bus: against the virtual receiver on a pseudo-terminal.

#include "link/ReceiverLink.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/PseudoTerminal.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Outcome = ReceiverLink::Outcome;

// The radio's reply to a frequency read, at 433.92 MHz: another frequency than the VFO's.
const QByteArray LateFrequencyReply = QByteArray::fromHex("FEFE0108030000923304FD");

// A link opened on the virtual receiver, paced at the baud rate when one is given.
struct Rig
{
    explicit Rig(int pacedBaud = 0)
    {
        if (pacedBaud > 0)
            line.pace(pacedBaud);
        LineSettings settings;
        settings.portNumber = line.comNumber();
        if (pacedBaud > 0)
            settings.baud = pacedBaud;
        link.open(settings);
    }

    // Runs a request to its end: its outcome and how long it took.
    struct Ended
    {
        std::optional<Outcome> outcome;
        qint64 tookMs = 0;
    };
    Ended run(const std::function<void(ReceiverLink::Done)>& request)
    {
        Ended ended;
        QElapsedTimer clock;
        clock.start();
        request([&ended, clock](Outcome outcome) {
            ended.outcome = outcome;
            ended.tookMs = clock.elapsed();
        });
        [[maybe_unused]] const bool done = QTest::qWaitFor([&ended] { return ended.outcome.has_value(); }, 10'000);
        return ended;
    }
    Ended read()
    {
        return run([this](ReceiverLink::Done done) { link.readFrequency(std::move(done)); });
    }

    // The read-frequency frames the radio heard.
    qsizetype readsHeard() const { return line.radio.commandsHeard(0x03).size(); }

    MessageRecorder recorder;
    VirtualRadio line;
    ReceiverLink link;
};

// Line time of a frequency read and its reply, 17 bytes at 10 bits a byte.
int readLineMs(int baud)
{
    return (17 * 10 * 1000 + baud - 1) / baud;
}

} // namespace

class tst_ReceiverLinkReplyWait : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void waitFollowsTheRadio_data();
    void waitFollowsTheRadio();
    void lateReplyTakenAsLate_data();
    void lateReplyTakenAsLate();
    void replyWaitingUnreadIsInTime_data();
    void replyWaitingUnreadIsInTime();
    void collisionSendsAgain_data();
    void collisionSendsAgain();
    void collisionsWithoutEnd();
    void outcomes_data();
    void outcomes();
};

void tst_ReceiverLinkReplyWait::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void tst_ReceiverLinkReplyWait::waitFollowsTheRadio_data()
{
    QTest::addColumn<int>("pacedBaud"); // 0: as fast as the pseudo-terminal carries it
    QTest::newRow("unpaced line") << 0;
    QTest::newRow("paced at 9600 baud") << 9600;
    QTest::newRow("paced at 1200 baud") << 1200;
}

// Until the radio has answered, a request waits the whole ReplyWaitMs; once it has, a few times
// the slowest reply, so that silence costs little.
void tst_ReceiverLinkReplyWait::waitFollowsTheRadio()
{
    QFETCH(int, pacedBaud);
    Rig rig(pacedBaud);
    const int lineMs = readLineMs(pacedBaud > 0 ? pacedBaud : LineSettings().baud);

    rig.line.radio.setSilent(true);
    QCOMPARE(rig.link.replyWaitMs(), ReceiverLink::ReplyWaitMs);
    const Rig::Ended unknown = rig.read();
    QCOMPARE(unknown.outcome, std::optional(Outcome::TimedOut));
    QVERIFY2(unknown.tookMs >= ReceiverLink::ReplyWaitMs, qPrintable(QString::number(unknown.tookMs)));

    rig.line.radio.setSilent(false);
    QCOMPARE(rig.read().outcome, std::optional(Outcome::Confirmed));
    // Heard again, the link asks where the radio is.
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.pendingRequests(), 0, 5000);
    QVERIFY(rig.link.slowestReplyMs().has_value());
    const int slowest = *rig.link.slowestReplyMs();
    QCOMPARE(rig.link.replyWaitMs(),
             std::clamp(ReceiverLink::ReplyWaitFactor * slowest, ReceiverLink::ReplyWaitFloorMs,
                        ReceiverLink::ReplyWaitMs));
    // A virtual receiver answers at once: only a stall of the machine makes it look slow.
    QVERIFY2(rig.link.replyWaitMs() < ReceiverLink::ReplyWaitMs, qPrintable(QString::number(slowest)));

    rig.line.radio.setSilent(true);
    const int wait = rig.link.replyWaitMs();
    const Rig::Ended silence = rig.read();
    QCOMPARE(silence.outcome, std::optional(Outcome::TimedOut));
    QVERIFY2(silence.tookMs >= wait + lineMs - 1, qPrintable(QString::number(silence.tookMs)));
    QVERIFY(rig.recorder.errors.isEmpty());
}

void tst_ReceiverLinkReplyWait::lateReplyTakenAsLate_data()
{
    QTest::addColumn<bool>("commandBehind");
    QTest::newRow("the line idle") << false;
    QTest::newRow("a channel selected behind it") << true;
}

// A reply that comes after a shortened wait but within the old one is the radio's report all
// the same, and widens the wait; it ends no other request.
void tst_ReceiverLinkReplyWait::lateReplyTakenAsLate()
{
    QFETCH(bool, commandBehind);
    Rig rig;
    QCOMPARE(rig.read().outcome, std::optional(Outcome::Confirmed));
    QVERIFY(rig.link.replyWaitMs() < ReceiverLink::ReplyWaitMs);

    QSignalSpy reported(&rig.link, &ReceiverLink::frequencyReported);
    rig.line.radio.setSilent(true);
    std::optional<Outcome> read;
    std::optional<Outcome> select;
    // The late reply goes out as the wait ends, a slow radio's answer; then the radio is silent.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&rig.link, &ReceiverLink::replyTimedOut, &rig.line, [&, once] {
        QObject::disconnect(*once);
        QTimer::singleShot(0, &rig.line, [&] {
            if (commandBehind)
                rig.link.selectChannel(5, [&select](Outcome outcome) { select = outcome; });
            rig.line.radio.injectRaw(LateFrequencyReply);
        });
    });
    rig.link.readFrequency([&read](Outcome outcome) { read = outcome; });
    QTRY_VERIFY_WITH_TIMEOUT(!reported.isEmpty(), 5000);
    // Heard again, the link asks where the radio is; silent, it is not answered.
    QTRY_COMPARE_WITH_TIMEOUT(rig.link.pendingRequests(), 0, 10'000);

    QCOMPARE(read, std::optional(Outcome::TimedOut));
    if (commandBehind)
        QCOMPARE(select, std::optional(Outcome::Confirmed));
    QCOMPARE(reported.first().at(0).toLongLong(), 433'920'000);
    QCOMPARE(rig.link.frequency(), 433'920'000);
    // The reply came at the end of the wait, so the next wait is at least that long.
    QVERIFY(rig.link.slowestReplyMs().has_value());
    QVERIFY(rig.link.replyWaitMs() >= std::min(ReceiverLink::ReplyWaitMs, ReceiverLink::ReplyWaitFloorMs * 2));
}

void tst_ReceiverLinkReplyWait::replyWaitingUnreadIsInTime_data()
{
    QTest::addColumn<bool>("heldAsThePortIsRead");
    QTest::newRow("held up with the reply unread") << false;
    QTest::newRow("held up as the port is read, the reply coming meanwhile") << true;
}

// The program was held up past the request's wait while the radio answered in time: the reply
// waits unread on the line, and it is the request's, not a time-out.
void tst_ReceiverLinkReplyWait::replyWaitingUnreadIsInTime()
{
    QFETCH(bool, heldAsThePortIsRead);
    MessageRecorder recorder;
    PseudoTerminal terminal;
    ReceiverLink link;
    LineSettings settings;
    settings.portNumber = terminal.comNumber();
    link.open(settings);
    QSignalSpy timedOut(&link, &ReceiverLink::replyTimedOut);

    std::optional<Outcome> read;
    link.readFrequency([&read](Outcome outcome) { read = outcome; });
    QCOMPARE(terminal.read(6, 5000), QByteArray::fromHex("FEFE080103FD"));
    const auto heldUp = [&terminal] {
        terminal.write(LateFrequencyReply);
        QThread::msleep(ReceiverLink::ReplyWaitMs + 500);
    };
    if (heldAsThePortIsRead) {
        // Held up by whoever hears what the port read, after the port's turn in the event loop
        // and before the wait's end is looked at.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(&link, &ReceiverLink::bytesReceived, &link, [once, heldUp] {
            QObject::disconnect(*once);
            heldUp();
        });
        // A reply to another controller: read, and taken by nobody.
        terminal.write(QByteArray::fromHex("FEFE1008030000504501FD"));
    } else {
        heldUp();
    }

    QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 5000);
    QCOMPARE(read, std::optional(Outcome::Confirmed));
    QCOMPARE(link.frequency(), 433'920'000);
    QCOMPARE(timedOut.count(), 0);
    QVERIFY(link.answering());
    QVERIFY(recorder.errors.isEmpty());
}

void tst_ReceiverLinkReplyWait::collisionSendsAgain_data()
{
    QTest::addColumn<QByteArray>("instead"); // what comes back instead of the first reply
    QTest::newRow("the radio's jam") << QByteArray::fromHex("FCFCFCFC");
    QTest::newRow("a reply broken by a collision") << QByteArray::fromHex("FEFE010803FC00FD");
}

// A collision on the bus sends the request again at once, instead of waiting for its time-out.
void tst_ReceiverLinkReplyWait::collisionSendsAgain()
{
    QFETCH(QByteArray, instead);
    Rig rig;
    QCOMPARE(rig.read().outcome, std::optional(Outcome::Confirmed));
    rig.line.radio.clearLog();
    // The radio garbles its answer to the next frame it hears, and answers again after.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&rig.line.radio, &VirtualR7000::frameHeard, &rig.line, [&rig, once, instead] {
        QObject::disconnect(*once);
        rig.line.radio.setSilent(true);
        rig.line.radio.injectRaw(instead);
        QTimer::singleShot(0, &rig.line, [&rig] { rig.line.radio.setSilent(false); });
    });
    const Rig::Ended ended = rig.read();
    QCOMPARE(ended.outcome, std::optional(Outcome::Confirmed));
    QCOMPARE(rig.readsHeard(), 2);
    QVERIFY2(ended.tookMs < ReceiverLink::ReplyWaitMs, qPrintable(QString::number(ended.tookMs)));
}

// A bus that keeps colliding: the request goes out CollisionResends more times, then times out.
void tst_ReceiverLinkReplyWait::collisionsWithoutEnd()
{
    Rig rig;
    QCOMPARE(rig.read().outcome, std::optional(Outcome::Confirmed));
    rig.line.radio.clearLog();
    rig.line.radio.setSilent(true);
    QObject::connect(&rig.line.radio, &VirtualR7000::frameHeard, &rig.line,
                     [&rig] { rig.line.radio.injectRaw(QByteArray::fromHex("FCFCFCFC")); });
    QCOMPARE(rig.read().outcome, std::optional(Outcome::TimedOut));
    QCOMPARE(rig.readsHeard(), 1 + ReceiverLink::CollisionResends);
}

void tst_ReceiverLinkReplyWait::outcomes_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("port closed") << QStringLiteral("closed") << Outcome::NotSent;
    QTest::newRow("a search has the line") << QStringLiteral("searching") << Outcome::NotSent;
    QTest::newRow("the radio says FA") << QStringLiteral("refused") << Outcome::Refused;
    QTest::newRow("a step out of the band") << QStringLiteral("outofband") << Outcome::Refused;
    QTest::newRow("no reply") << QStringLiteral("silent") << Outcome::TimedOut;
    QTest::newRow("port lost on the way") << QStringLiteral("unplug") << Outcome::Lost;
    QTest::newRow("answered") << QStringLiteral("answered") << Outcome::Confirmed;
}

// Each way a request ends says what happened to it.
void tst_ReceiverLinkReplyWait::outcomes()
{
    QFETCH(QString, situation);
    QFETCH(Outcome, outcome);
    Rig rig;
    if (situation == QLatin1String("closed"))
        rig.link.close();
    else if (situation == QLatin1String("searching"))
        rig.link.search({});
    else if (situation == QLatin1String("refused")) {
        rig.line.radio.setSilent(true);
        QObject::connect(&rig.line.radio, &VirtualR7000::frameHeard, &rig.line,
                         [&rig] { rig.line.radio.injectRaw(QByteArray::fromHex("FEFE0108FAFD")); });
    } else if (situation == QLatin1String("silent"))
        rig.line.radio.setSilent(true);
    else if (situation == QLatin1String("unplug"))
        QObject::connect(&rig.line.radio, &VirtualR7000::frameHeard, &rig.line, [&rig] { rig.line.unplug(); },
                         Qt::QueuedConnection);
    Rig::Ended ended;
    if (situation == QLatin1String("outofband"))
        ended = rig.run([&rig](ReceiverLink::Done done) { rig.link.tuneBy(-2'000'000'000, std::move(done)); });
    else
        ended = rig.read();
    QCOMPARE(ended.outcome, std::optional(outcome));
}

QTEST_GUILESS_MAIN(tst_ReceiverLinkReplyWait)
#include "tst_ReceiverLinkReplyWait.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The radio session on its own, without a window: what each request puts on the line and which
// signals the radio's answers raise, against the virtual receiver on a pseudo-terminal.

#include "link/ReceiverLink.h"
#include "platform/serial/PortErrors.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QMetaEnum>
#include <QTest>

#include <memory>

namespace {

// Gives the name as declared in the enum, such as "rmFMN", which the expected logs use.
QString modeName(TReceiverMode mode)
{
    return QString::fromLatin1(QMetaEnum::fromType<TReceiverMode>().valueToKey(int(mode)));
}

// The reverse of modeName. The name must be spelled exactly as in the enum, because keyToValue
// gives -1 for an unknown one and nothing here checks for that.
TReceiverMode modeNamed(const QString& name)
{
    return TReceiverMode(QMetaEnum::fromType<TReceiverMode>().keyToValue(name.toLatin1().constData()));
}

// Upper-case hex with spaces, the form in which the expected frames are written.
QString spaced(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// A link opened on the virtual radio's port, with a log of every signal it raises.
struct OpenLink
{
    // Connects everything before opening the port, so that signals raised during the opening are
    // logged too.
    OpenLink()
    {
        QObject::connect(&link, &ReceiverLink::frequencyReported, [this](qint64 hertz, ReceiverLink::Source source) {
            log << QStringLiteral("frequency %1 %2")
                       .arg(hertz)
                       .arg(QLatin1String(QMetaEnum::fromType<ReceiverLink::Source>().valueToKey(int(source))));
        });
        QObject::connect(&link, &ReceiverLink::modeReported,
                         [this](TReceiverMode mode) { log << QStringLiteral("mode ") + modeName(mode); });
        QObject::connect(&link, &ReceiverLink::closed, [this] { log << QStringLiteral("closed"); });
        QObject::connect(&link, &ReceiverLink::lost,
                         [this](const QString& summary, const QString&) { log << QStringLiteral("lost: ") + summary; });
        // Frames go into a list of their own, so the log does not show their order relative to the
        // signals.
        QObject::connect(&link, &ReceiverLink::frameSent,
                         [this](const QByteArray& frame, qint64) { sent << spaced(frame); });
        LineSettings settings;
        // The port number comes from the virtual line; the other settings keep their defaults.
        settings.portNumber = line.comNumber();
        link.open(settings);
    }

    // Runs one step of a transcript: a request of the link, or something the radio does.
    void run(const QString& step)
    {
        // The first word is the verb and all the rest its argument: "tune 433920000" gives "tune"
        // and "433920000". The bytes of an "inject" step are written as one run of hex.
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString argument = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("request"))
            link.readFrequency();
        else if (verb == QLatin1String("set"))
            link.setFrequency(argument.toInt());
        else if (verb == QLatin1String("setmode"))
            link.setMode(modeNamed(argument));
        else if (verb == QLatin1String("readmode"))
            link.readMode();
        else if (verb == QLatin1String("search"))
            link.search({});
        else if (verb == QLatin1String("tune"))
            line.radio.tune(argument.toLongLong());
        else if (verb == QLatin1String("panelmode"))
            line.radio.setMode(argument == QLatin1String("FMN") ? virtualr7000::Mode::FMN : virtualr7000::Mode::AM);
        else if (verb == QLatin1String("silent"))
            line.radio.setSilent(true);
        else if (verb == QLatin1String("inject"))
            line.radio.injectRaw(QByteArray::fromHex(argument.toLatin1()));
        else if (verb == QLatin1String("unplug"))
            line.unplug();
        else if (verb == QLatin1String("memory"))
            link.selectMemoryMode();
        else if (verb == QLatin1String("vfo"))
            link.selectVfoMode();
        else if (verb == QLatin1String("channel"))
            link.selectChannel(argument.toInt());
        else if (verb == QLatin1String("refusenext"))
            refuseNextFrame();
        else if (verb == QLatin1String("reopen"))
            reopen();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        // Each step's answers are in before the next step starts.
        QTest::qWait(120);
    }

    // Uses the same link object and the same port, so what the link still remembers afterwards has
    // survived a close and an open.
    void reopen()
    {
        link.close();
        LineSettings settings;
        settings.portNumber = line.comNumber();
        link.open(settings);
    }

    // The radio answers the next frame it hears with FA, as a radio that acknowledges refuses.
    void refuseNextFrame()
    {
        // The handler has to disconnect itself, but its connection exists only once connect() has
        // returned. Both sides therefore share a pointer to it, filled in by the assignment; a
        // plain copy captured here would still be empty.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(&line.radio, &VirtualR7000::frameHeard, &line, [this, once](const QByteArray&) {
            // Disconnected before the answer goes out, so that one frame is refused and the
            // following ones are treated as usual.
            QObject::disconnect(*once);
            line.radio.injectRaw(QByteArray::fromHex("FEFE0108FAFD"));
        });
    }

    MessageRecorder recorder;
    // Declared before the link. Members are destroyed in reverse order, so the link goes while the
    // line it has open still exists.
    VirtualRadio line;
    ReceiverLink link;
    QStringList log;
    QStringList sent;
};

} // namespace

// Most tests make an OpenLink of their own, with a fresh virtual radio, so nothing carries over
// from one row to the next. Two tables drive it with short text steps through OpenLink::run; the
// other tests call the link directly where they need its state, its time stamps or its failures.
class TestReceiverLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void transcript_data();
    void transcript();
    void lastReports();
    void memoryCommandsRemembered_data();
    void memoryCommandsRemembered();
    void trafficSignals();
    void openingFails();
    void noTimeOutOnceClosed_data();
    void noTimeOutOnceClosed();
};

// A QSKIP in initTestCase skips all tests of the class, so a machine without pseudo-terminals
// reports them as skipped, not failed.
void TestReceiverLink::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void TestReceiverLink::transcript_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("framesSent");
    // The complete log in order: a signal too many fails the row just as a missing one does.
    QTest::addColumn<QStringList>("signalsRaised");

    const QString readFrequency = QStringLiteral("FE FE 08 01 03 FD");
    // A fresh virtual radio stands at 145 MHz in rmFMN, which the rows that change neither rely
    // on.
    QTest::newRow("frequency read") << QStringList{"request"} << QStringList{readFrequency}
                                    << QStringList{"frequency 145000000 Reply"};
    // Setting raises no signal by itself. The 1465000 units of 100 Hz come back as 146,500,000 Hz
    // when the read is answered.
    QTest::newRow("frequency set, then read")
        << QStringList{"set 1465000", "request"} << QStringList{"FE FE 08 01 05 00 00 50 46 01 FD", readFrequency}
        << QStringList{"frequency 146500000 Reply"};
    QTest::newRow("mode set: no answer awaited")
        << QStringList{"setmode rmFMN"} << QStringList{"FE FE 08 01 06 05 02 FD"} << QStringList{};
    QTest::newRow("mode read") << QStringList{"readmode"} << QStringList{"FE FE 08 01 04 FD"}
                               << QStringList{"mode rmFMN"};
    // Nothing is sent: the radio reports its tuning unasked, and the log marks the source as
    // Broadcast.
    QTest::newRow("front panel tuning") << QStringList{"tune 433920000"} << QStringList{}
                                        << QStringList{"frequency 433920000 Broadcast"};
    // The search: two requests, a third once the first answer is in; found, it reads the mode.
    QTest::newRow("front panel mode, followed after a search")
        << QStringList{"search", "panelmode AM"}
        << QStringList{readFrequency, readFrequency, readFrequency, "FE FE 08 01 04 FD"}
        << QStringList{"frequency 145000000 Reply", "frequency 145000000 Reply", "frequency 145000000 Reply",
                       "mode rmFMN", "mode rmAM"};
    // With no search before it, the panel step is expected to raise no signal.
    QTest::newRow("front panel mode before any search")
        << QStringList{"panelmode FMN"} << QStringList{} << QStringList{};
    // A time-out would not show in this log, since OpenLink does not connect replyTimedOut.
    QTest::newRow("no reply") << QStringList{"silent", "request"} << QStringList{readFrequency} << QStringList{};
    // The echo of the request ends the broken frame; the real reply after it counts.
    QTest::newRow("reply broken by a collision")
        << QStringList{"inject FEFE010803005045FC", "request"} << QStringList{readFrequency}
        << QStringList{"frequency 145000000 Reply"};
    // FC then FD: the collision byte would read as two digits of a frequency.
    QTest::newRow("reply ending in a collision byte")
        << QStringList{"inject FEFE010803005045FCFD", "request"} << QStringList{readFrequency}
        << QStringList{"frequency 145000000 Reply"};
    // Both frames come from address 10 instead of 08, one sent to the controller and one to all.
    // Their data would decode as 145.5 MHz, so the address is what keeps them out.
    QTest::newRow("frame from another address")
        << QStringList{"inject FEFE0110030000504501FD", "inject FEFE0010000000504501FD"} << QStringList{}
        << QStringList{};
    // The half frame must not be reported, and "closed" has to come before "lost". The %1 stands
    // for the port's name.
    QTest::newRow("port lost mid-frame") << QStringList{"inject FEFE0108030000", "unplug"} << QStringList{}
                                         << QStringList{"closed", "lost: The connection on %1 was lost."};
}

void TestReceiverLink::transcript()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, framesSent);
    QFETCH(QStringList, signalsRaised);
    OpenLink rig;
    // The port's name is known only once the pseudo-terminal exists, so it is filled in here and
    // not in the table. Texts without %1 stay as they are.
    for (QString& expected : signalsRaised)
        expected = expected.arg(rig.line.portName());
    for (const QString& step : steps)
        rig.run(step);
    // Waits for signals still on their way. An empty expected log matches at once, so for those
    // rows it is the pause after each step that gives an unwanted signal time to appear.
    QTRY_COMPARE(rig.log, signalsRaised);
    QCOMPARE(rig.sent, framesSent);
    // Compares what really travelled on the line as well, and not just what the link says it sent.
    QStringList onTheWire;
    for (const QByteArray& frame : rig.line.framesSent())
        onTheWire << spaced(frame);
    QCOMPARE(onTheWire, framesSent);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestReceiverLink::lastReports()
{
    OpenLink rig;
    // Nothing has been heard yet: opening the port does not make a frequency known.
    QVERIFY(!rig.link.frequencyKnown());
    rig.run(QStringLiteral("request"));
    QVERIFY(rig.link.frequencyKnown());
    QCOMPARE(rig.link.frequency(), 145'000'000);
    rig.run(QStringLiteral("setmode rmLSB"));
    // LSB is sent as SSB, and the link holds the resulting mode although no mode was read back.
    QCOMPARE(rig.link.mode(), std::optional<TReceiverMode>(rmSSB));

    // A new opening no longer counts the frequency as the radio's: it may have moved since.
    rig.link.close();
    LineSettings settings;
    settings.portNumber = rig.line.comNumber();
    rig.link.open(settings);
    // The flag falls with the new opening while the last value stays readable, so a caller has to
    // ask frequencyKnown() before trusting frequency().
    QVERIFY(!rig.link.frequencyKnown());
    QCOMPARE(rig.link.frequency(), 145'000'000);
}

void TestReceiverLink::memoryCommandsRemembered_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("channel"); // 0: none
    QTest::addColumn<bool>("memoryMode");
    QTest::newRow("nothing since the port opened") << QStringList{} << 0 << false;
    // Selecting a channel does not switch to memory mode; the two are remembered separately.
    QTest::newRow("a channel selected in VFO mode") << QStringList{"channel 5"} << 5 << false;
    QTest::newRow("memory mode, then a channel") << QStringList{"memory", "channel 12"} << 12 << true;
    QTest::newRow("back to VFO mode, the channel kept") << QStringList{"memory", "channel 12", "vfo"} << 12 << false;
    // Channel 5 was confirmed and 7 refused, so 5 stays. The "refusenext" step must come directly
    // before the command it is meant for.
    QTest::newRow("a channel the radio refuses") << QStringList{"channel 5", "refusenext", "channel 7"} << 5 << false;
    QTest::newRow("memory mode refused") << QStringList{"refusenext", "memory"} << 0 << false;
    QTest::newRow("a new opening forgets both") << QStringList{"memory", "channel 12", "reopen"} << 0 << false;
}

// The radio reports neither its selected channel nor whether it shows it: the link remembers
// what it had confirmed.
void TestReceiverLink::memoryCommandsRemembered()
{
    QFETCH(QStringList, steps);
    QFETCH(int, channel);
    QFETCH(bool, memoryMode);
    OpenLink rig;
    for (const QString& step : steps)
        rig.run(step);
    // The link remembers a command once it is confirmed, so the comparison waits until no request
    // is open.
    QTRY_COMPARE(rig.link.pendingRequests(), 0);
    // No channel becomes 0, the table's mark for none.
    QCOMPARE(rig.link.selectedChannel().value_or(0), channel);
    QCOMPARE(rig.link.memoryMode(), memoryMode);
}

void TestReceiverLink::trafficSignals()
{
    OpenLink rig;
    QByteArray incoming;
    QList<qint64> times;
    // Bytes can arrive in pieces of whatever size, so they are joined, and the time of each piece
    // is kept.
    QObject::connect(&rig.link, &ReceiverLink::bytesReceived, [&](const QByteArray& bytes, qint64 atNs) {
        incoming += bytes;
        times << atNs;
    });
    // Read from the link's own clock before the request goes out, so no arrival can carry an
    // earlier time.
    const qint64 before = ReceiverLink::monotonicNs();
    rig.run(QStringLiteral("request"));
    // The bus echo of the request, then the reply.
    QTRY_COMPARE(spaced(incoming), QStringLiteral("FE FE 08 01 03 FD FE FE 01 08 03 00 00 00 45 01 FD"));
    QVERIFY(times.first() >= before);
    // Equal times are allowed; going backwards is not.
    QVERIFY(std::is_sorted(times.begin(), times.end()));
}

void TestReceiverLink::openingFails()
{
    MessageRecorder recorder;
    ReceiverLink link;
    LineSettings settings;
    settings.portNumber = 250; // listed nowhere
    QVERIFY_THROWS_EXCEPTION(PortOpenError, link.open(settings));
    QVERIFY(!link.isOpen());
    // The port number is still the unlisted one, so the different exception shows that the
    // settings are checked before the port is looked for.
    settings.baud = 0;
    QVERIFY_THROWS_EXCEPTION(PortSettingError, link.open(settings));
    QVERIFY(!link.isOpen());
    std::optional<ReceiverLink::Outcome> outcome;
    link.readFrequency([&outcome](ReceiverLink::Outcome ended) { outcome = ended; });
    // There is no wait before this line: on a closed link the callback must have run by the time
    // readFrequency returns.
    QCOMPARE(outcome, std::optional(ReceiverLink::Outcome::NotSent));
}

void TestReceiverLink::noTimeOutOnceClosed_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("timesOut");
    // The control row: it proves that a silent radio does lead to a time-out within the test's
    // wait, without which the two rows below would prove nothing.
    QTest::newRow("port left open") << QStringLiteral("none") << true;
    QTest::newRow("closed during the wait") << QStringLiteral("close") << false;
    QTest::newRow("line lost during the wait") << QStringLiteral("unplug") << false;
}

// A wait for a reply that can no longer come ends with the port, not with a time-out later.
void TestReceiverLink::noTimeOutOnceClosed()
{
    QFETCH(QString, ending);
    QFETCH(bool, timesOut);
    OpenLink rig;
    int timedOut = 0;
    QObject::connect(&rig.link, &ReceiverLink::replyTimedOut, [&timedOut] { ++timedOut; });
    // Silenced before the request, so that no reply can end the wait early.
    rig.line.radio.setSilent(true);
    rig.link.readFrequency();
    // Well inside the reply wait, so the request is still open when the port is closed or lost.
    QTest::qWait(100);
    if (ending == QLatin1String("close"))
        rig.link.close();
    else if (ending == QLatin1String("unplug"))
        rig.line.unplug();
    // The loss of the line is noticed through the event loop, so the test waits for "closed"
    // before it starts counting the time.
    if (ending != QLatin1String("none"))
        QTRY_VERIFY(rig.log.contains(QStringLiteral("closed")));
    // Twice the reply wait.
    QTest::qWait(1000);
    // Compares whether a time-out came, not how many did.
    QCOMPARE(timedOut > 0, timesOut);
}

// Gives the tests an event loop, which the port and the waits need, without requiring a display.
QTEST_GUILESS_MAIN(TestReceiverLink)
#include "tst_ReceiverLink.moc"

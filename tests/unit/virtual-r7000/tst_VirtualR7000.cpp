// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/VirtualR7000.h"

#include <QSignalSpy>
#include <QTest>

using virtualr7000::Mode;

namespace {

// Drives the simulated receiver directly, with no serial device between. Bytes go in through
// receive and typed lines through FrontPanel::execute, while LineRecorder gathers what the radio
// puts on the line; the tests then compare those bytes, the radio's state and its signals. A frame
// is FE FE, receiver address, sender address, command, optional data and FD. The hex texts go
// through QByteArray::fromHex, which skips characters that are not hex digits, so their spaces
// only group the bytes. Many cases run from tables, with a new radio for each row.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Collects everything the radio puts on the line.
class LineRecorder
{
public:
    explicit LineRecorder(VirtualR7000& radio)
    {
        // Appending in signal order keeps echo and answers in the order they went out. The lambda
        // holds this, so the recorder must live as long as the radio can transmit.
        QObject::connect(&radio, &VirtualR7000::transmitted, [this](const QByteArray& bytes) { line += bytes; });
    }
    QByteArray line;
};

// The radio options a table row can choose; a row names only those that differ from the defaults.
// Echo is left out because answersController runs each row both without and with it.
struct RadioSetup
{
    bool ack = false;
    quint8 address = VirtualR7000::DefaultAddress;
    bool silent = false;
};

// Applies all four options, so the test does not depend on the radio's own default for echo.
void setUp(VirtualR7000& radio, const RadioSetup& setup, bool echo)
{
    radio.setAck(setup.ack);
    radio.setAddress(setup.address);
    radio.setSilent(setup.silent);
    radio.setEcho(echo);
}

// The ways a controller's bytes may be split on their way to the radio: whole, one byte at a
// time, and cut once at every position.
QList<QList<QByteArray>> splits(const QByteArray& bytes)
{
    QList<QList<QByteArray>> result{{bytes}};
    QList<QByteArray> single;
    for (char byte : bytes)
        single.append(QByteArray(1, byte));
    result.append(single);
    // Starting at 1 and stopping before the end keeps both parts non-empty. A six-byte frame gives
    // five cuts, and so seven ways in all with the whole and the single bytes.
    for (qsizetype cut = 1; cut < bytes.size(); ++cut)
        result.append({bytes.first(cut), bytes.sliced(cut)});
    return result;
}

} // namespace

// Lets QVariant, and so addColumn and QFETCH, carry the struct. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(RadioSetup)

class tst_VirtualR7000 : public QObject
{
    Q_OBJECT

private slots:
    void answersController_data();
    void answersController();
    void echoComesFirstAndWhole_data();
    void echoComesFirstAndWhole();
    void frontPanel_data();
    void frontPanel();
    void noiseAndTestHooks();
    void garbledBytesVoidTheFrameInProgress();
    void deafRadioLosesWhatReachesIt();
    void logsWhatReachedTheRadio();
    void signalsStateChangesOnce();
};

// Each row gives the controller's bytes, the answers expected without echo, and the frequency and
// mode the radio must end with. State is part of each row because a radio that does not
// acknowledge shows only there whether it obeyed.
void tst_VirtualR7000::answersController_data()
{
    QTest::addColumn<RadioSetup>("setup");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<qint64>("frequency");
    QTest::addColumn<Mode>("mode");

    const RadioSetup plain;
    const RadioSetup acking{.ack = true};
    // The frequency and mode of a new radio. Rows that expect a refusal or no reaction use them to
    // show that nothing changed.
    const qint64 start = 145'000'000;
    const Mode startMode = Mode::FMN;

    // A frequency travels as five bytes of two decimal digits each, lowest pair first: 00 00 00 45
    // 01 reads backwards as 01 45 00 00 00, or 145,000,000 Hz. The answer swaps the two addresses
    // of the request.
    QTest::newRow("read frequency") << plain << hex("FEFE080103FD") << hex("FEFE010803 0000004501 FD") << start
                                    << startMode;
    QTest::newRow("read mode") << plain << hex("FEFE080104FD") << hex("FEFE0108040502FD") << start << startMode;
    // The request comes from E0 instead of 01, so the answer must carry E0 as its receiver.
    QTest::newRow("answer goes to the asking controller")
        << plain << hex("FEFE08E003FD") << hex("FEFEE00803 0000004501 FD") << start << startMode;
    // A read takes no data. The extra 00 makes it a refusal, answered with FA in place of the
    // frequency.
    QTest::newRow("read frequency with data refused under ack")
        << acking << hex("FEFE08010300FD") << hex("FEFE0108FAFD") << start << startMode;

    // Reads backwards as 01 23 45 67 00, or 123,456,700 Hz. With acknowledgement off a successful
    // set is silent.
    QTest::newRow("set frequency, no ack")
        << plain << hex("FEFE080105 0067452301 FD") << QByteArray() << qint64(123'456'700) << startMode;
    // FB is the answer to a command carried out, FA to one refused.
    QTest::newRow("set frequency acknowledged")
        << acking << hex("FEFE080105 0000504601 FD") << hex("FEFE0108FBFD") << qint64(146'500'000) << startMode;
    QTest::newRow("set frequency lowest")
        << acking << hex("FEFE080105 0000002500 FD") << hex("FEFE0108FBFD") << qint64(25'000'000) << startMode;
    QTest::newRow("set frequency highest")
        << acking << hex("FEFE080105 0099999909 FD") << hex("FEFE0108FBFD") << qint64(999'999'900) << startMode;
    // The bytes give 24,990,000 Hz, just under the lower limit, which itself is accepted above.
    QTest::newRow("set frequency below 25 MHz refused")
        << acking << hex("FEFE080105 0000992400 FD") << hex("FEFE0108FAFD") << start << startMode;
    // A 1 in the topmost digit gives 1,000,000,000 Hz.
    QTest::newRow("set frequency with 1 GHz digit refused")
        << acking << hex("FEFE080105 0000000010 FD") << hex("FEFE0108FAFD") << start << startMode;
    // The lowest byte is 50, which makes 145,500,050 Hz.
    QTest::newRow("set frequency off the 100 Hz grid refused")
        << acking << hex("FEFE080105 5000504501 FD") << hex("FEFE0108FAFD") << start << startMode;
    // The nibble A is no decimal digit, so the frame must be refused instead of being worked into
    // a number.
    QTest::newRow("set frequency not decimal refused")
        << acking << hex("FEFE080105 000A504501 FD") << hex("FEFE0108FAFD") << start << startMode;
    QTest::newRow("set frequency of four bytes refused")
        << acking << hex("FEFE080105 00504501 FD") << hex("FEFE0108FAFD") << start << startMode;
    QTest::newRow("refused set frequency, no ack: silence")
        << plain << hex("FEFE080105 0000992400 FD") << QByteArray() << start << startMode;

    // Code 02 alone is AM and 05 alone is FM wide. A second byte after 05 makes it FM narrow (02)
    // or SSB (00); other second bytes and longer data are refused.
    QTest::newRow("set mode AM") << acking << hex("FEFE08010602FD") << hex("FEFE0108FBFD") << start << Mode::AM;
    QTest::newRow("set mode FM wide") << acking << hex("FEFE08010605FD") << hex("FEFE0108FBFD") << start << Mode::FMW;
    QTest::newRow("set mode FM narrow") << acking << hex("FEFE0801060502FD") << hex("FEFE0108FBFD") << start
                                        << Mode::FMN;
    QTest::newRow("set mode SSB") << acking << hex("FEFE0801060500FD") << hex("FEFE0108FBFD") << start << Mode::SSB;
    QTest::newRow("set mode unknown code refused")
        << acking << hex("FEFE0801060501FD") << hex("FEFE0108FAFD") << start << startMode;
    QTest::newRow("set mode three bytes refused")
        << acking << hex("FEFE080106050200FD") << hex("FEFE0108FAFD") << start << startMode;
    // The sets are silent without acknowledgement, so the line holds just the three read answers,
    // each showing the mode set right before it.
    QTest::newRow("set modes then read each")
        << plain << hex("FEFE08010602FD FEFE080104FD FEFE0801060500FD FEFE080104FD FEFE08010605FD FEFE080104FD")
        << hex("FEFE0108 0402 FD FEFE0108 040500 FD FEFE0108 0405 FD") << start << Mode::FMW;
    QTest::newRow("unknown command refused under ack")
        << acking << hex("FEFE08E02500FD") << hex("FEFEE008FAFD") << start << startMode;
    QTest::newRow("unknown command, no ack: silence")
        << plain << hex("FEFE08E02500FD") << QByteArray() << start << startMode;

    // Both frames are valid but meant for address 10. Even an acknowledging radio must neither
    // answer them nor take over the 146.5 MHz in the second.
    QTest::newRow("other address ignored")
        << acking << hex("FEFE100103FD FEFE100105 0000504601 FD") << QByteArray() << start << startMode;
    // The same rule from the other side: once moved to 10, the radio answers there and ignores 08.
    QTest::newRow("own address 10 answers") << RadioSetup{.address = 0x10} << hex("FEFE100103FD FEFE080103FD")
                                            << hex("FEFE011003 0000004501 FD") << start << startMode;
    // Silence stops the transmitting, not the obeying: the set still takes effect, though neither
    // its acknowledgement nor the read's answer goes out.
    QTest::newRow("silent radio obeys but does not answer")
        << RadioSetup{.ack = true, .silent = true} << hex("FEFE080105 0000504601 FD FEFE080103FD") << QByteArray()
        << qint64(146'500'000) << startMode;

    // The noise holds a stray FD and a lone FE, neither of which may start or end a frame.
    QTest::newRow("noise before a frame")
        << plain << hex("00FD12FE34FEFE080103FD") << hex("FEFE010803 0000004501 FD") << start << startMode;
    QTest::newRow("long preamble") << plain << hex("FEFEFEFE080103FD") << hex("FEFE010803 0000004501 FD") << start
                                   << startMode;
    QTest::newRow("single FE is no preamble") << plain << hex("FE080103FD") << QByteArray() << start << startMode;
    // The second preamble drops the half-received set and starts afresh, so the read is answered
    // and the frequency stays.
    QTest::newRow("frame cut short by a new preamble")
        << plain << hex("FEFE080105 0000 FEFE080103FD") << hex("FEFE010803 0000004501 FD") << start << startMode;
    // Without the FC this would be a valid set to 146.5 MHz. The unchanged frequency shows the
    // whole frame was dropped, and the answer shows that the next one is heard.
    QTest::newRow("collision byte voids the frame") << plain << hex("FEFE080105 0000504601 FC FD FEFE080103FD")
                                                    << hex("FEFE010803 0000004501 FD") << start << startMode;
    // Dropped means without a refusal too, even with acknowledgement on.
    QTest::newRow("overlong frame dropped")
        << acking << QByteArray(hex("FEFE080105") + QByteArray(40, '\x11') + hex("FD")) << QByteArray() << start
        << startMode;
    // The frame ends after the two addresses, so there is no command to refuse and nothing is
    // sent.
    QTest::newRow("frame too short for a command") << acking << hex("FEFE0801FD") << QByteArray() << start << startMode;
}

// Runs each row once per split with echo off, on a new radio each time so that no half frame or
// state carries over. How the bytes are divided must not change the answers or the final state.
void tst_VirtualR7000::answersController()
{
    QFETCH(RadioSetup, setup);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, answers);
    QFETCH(qint64, frequency);
    QFETCH(Mode, mode);

    for (const QList<QByteArray>& chunks : splits(input)) {
        VirtualR7000 radio;
        setUp(radio, setup, false);
        LineRecorder recorder(radio);
        for (const QByteArray& chunk : chunks)
            radio.receive(chunk);
        // Names the failing split: two chunks with a first of 3 bytes means the cut came after
        // byte 3, unless the input itself is shorter than that pattern suggests.
        const QString split =
            QStringLiteral("split into %1 chunks, first %2 bytes").arg(chunks.size()).arg(chunks.first().size());
        QVERIFY2(recorder.line == answers,
                 qPrintable(split + QStringLiteral(": got ") + virtualr7000::hexBytes(recorder.line)));
        QCOMPARE(radio.frequency(), frequency);
        QCOMPARE(radio.mode(), mode);
    }

    // The bus echo puts the controller's bytes back on the line ahead of the answers.
    VirtualR7000 radio;
    setUp(radio, setup, true);
    LineRecorder recorder(radio);
    radio.receive(input);
    // The simple sum holds because the whole input arrives in one call. In smaller chunks, the
    // answer to a first frame could come before the echo of the second.
    QCOMPARE(recorder.line, input + answers);
}

void tst_VirtualR7000::echoComesFirstAndWhole_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("read frequency") << hex("FEFE080103FD") << hex("FEFE010803 0000004501 FD");
    QTest::newRow("frame for another radio") << hex("FEFE100103FD") << QByteArray();
    QTest::newRow("noise") << hex("0011FEFD") << QByteArray();
}

// Uses the radio with its default settings, which include the echo. Each request holds one frame
// at most and ends with its last byte, so the reply can only follow a complete echo, however the
// request is split.
void tst_VirtualR7000::echoComesFirstAndWhole()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    for (const QList<QByteArray>& chunks : splits(request)) {
        VirtualR7000 radio;
        LineRecorder recorder(radio);
        for (const QByteArray& chunk : chunks)
            radio.receive(chunk);
        QCOMPARE(recorder.line, request + reply);
    }

    // A silent radio's bus interface still echoes.
    VirtualR7000 silent;
    silent.setSilent(true);
    LineRecorder recorder(silent);
    silent.receive(request);
    QCOMPARE(recorder.line, request);
}

// Here the line column holds broadcasts: receiver 00, the radio's own address as sender, then
// command 00 with a frequency or 01 with a mode, in the same coding as the controller's commands.
void tst_VirtualR7000::frontPanel_data()
{
    QTest::addColumn<quint8>("address");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<qint64>("frequency");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("ghz");

    const quint8 own = VirtualR7000::DefaultAddress;
    const qint64 start = 145'000'000;

    QTest::newRow("tune") << own << QStringList{"tune 145500000"} << hex("FEFE000800 0000504501 FD") << false
                          << qint64(145'500'000) << Mode::FMN << false;
    QTest::newRow("tune lowest") << own << QStringList{"tune 25000000"} << hex("FEFE000800 0000002500 FD") << false
                                 << qint64(25'000'000) << Mode::FMN << false;
    QTest::newRow("tune highest") << own << QStringList{"tune 999999900"} << hex("FEFE000800 0099999909 FD") << false
                                  << qint64(999'999'900) << Mode::FMN << false;
    // The changed address must appear as the sender of the broadcast.
    QTest::newRow("tune at address 10") << quint8(0x10) << QStringList{"tune 123456700"}
                                        << hex("FEFE001000 0067452301 FD") << false << qint64(123'456'700) << Mode::FMN
                                        << false;
    QTest::newRow("tune below range refused")
        << own << QStringList{"tune 24999900"} << QByteArray() << true << start << Mode::FMN << false;
    QTest::newRow("tune 1 GHz refused") << own << QStringList{"tune 1000000000"} << QByteArray() << true << start
                                        << Mode::FMN << false;
    QTest::newRow("tune off the grid refused")
        << own << QStringList{"tune 145500050"} << QByteArray() << true << start << Mode::FMN << false;
    QTest::newRow("tune not a number refused")
        << own << QStringList{"tune 145.5"} << QByteArray() << true << start << Mode::FMN << false;

    QTest::newRow("mode AM") << own << QStringList{"mode AM"} << hex("FEFE00080102FD") << false << start << Mode::AM
                             << false;
    // The lower case shows that mode names are taken in either case.
    QTest::newRow("mode FMW") << own << QStringList{"mode fmw"} << hex("FEFE00080105FD") << false << start << Mode::FMW
                              << false;
    // FM narrow is already set on a new radio, yet choosing it at the panel still sends a
    // broadcast.
    QTest::newRow("mode FMN") << own << QStringList{"mode FMN"} << hex("FEFE0008010502FD") << false << start
                              << Mode::FMN << false;
    QTest::newRow("mode SSB") << own << QStringList{"mode SSB"} << hex("FEFE0008010500FD") << false << start
                              << Mode::SSB << false;
    QTest::newRow("mode unknown refused")
        << own << QStringList{"mode LSB"} << QByteArray() << true << start << Mode::FMN << false;

    // The switch changes its own flag only; the frequency stays and the line is quiet.
    QTest::newRow("ghz switch sends nothing")
        << own << QStringList{"ghz on"} << QByteArray() << false << start << Mode::FMN << true;
    QTest::newRow("ghz on and off") << own << QStringList{"ghz on", "GHZ OFF"} << QByteArray() << false << start
                                    << Mode::FMN << false;
    QTest::newRow("ghz needs on or off") << own << QStringList{"ghz 1"} << QByteArray() << true << start << Mode::FMN
                                         << false;
    // The panel still works on a silent radio: both settings change, and only their broadcasts are
    // held back.
    QTest::newRow("silent radio tunes without broadcast")
        << own << QStringList{"silent on", "tune 145500000", "mode AM"} << QByteArray() << false << qint64(145'500'000)
        << Mode::AM << false;
    QTest::newRow("speaks again after silence") << own << QStringList{"silent on", "silent off", "mode AM"}
                                                << hex("FEFE00080102FD") << false << start << Mode::AM << false;

    // A line of spaces counts as nothing to do, not as an unknown command.
    QTest::newRow("blank line") << own << QStringList{"   "} << QByteArray() << false << start << Mode::FMN << false;
    QTest::newRow("extra spaces") << own << QStringList{"  tune   145500000 "} << hex("FEFE000800 0000504501 FD")
                                  << false << qint64(145'500'000) << Mode::FMN << false;
    QTest::newRow("unknown command") << own << QStringList{"volume 5"} << QByteArray() << true << start << Mode::FMN
                                     << false;
    QTest::newRow("missing argument") << own << QStringList{"tune"} << QByteArray() << true << start << Mode::FMN
                                      << false;
    QTest::newRow("noise count out of range")
        << own << QStringList{"noise -1"} << QByteArray() << true << start << Mode::FMN << false;
}

// Runs a row's commands in order on one panel, then quit and help on the same panel. Only the last
// command's result is compared with the refused column, so a row that tests a refusal must put it
// last.
void tst_VirtualR7000::frontPanel()
{
    QFETCH(quint8, address);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, line);
    QFETCH(bool, refused);
    QFETCH(qint64, frequency);
    QFETCH(Mode, mode);
    QFETCH(bool, ghz);

    VirtualR7000 radio;
    radio.setAddress(address);
    virtualr7000::FrontPanel panel(radio);
    QSignalSpy quit(&panel, &virtualr7000::FrontPanel::quitRequested);
    LineRecorder recorder(radio);

    QString problem;
    for (const QString& command : commands)
        problem = panel.execute(command);

    QCOMPARE(recorder.line, line);
    QCOMPARE(!problem.isEmpty(), refused);
    QCOMPARE(radio.frequency(), frequency);
    QCOMPARE(radio.mode(), mode);
    QCOMPARE(radio.ghz(), ghz);
    // The row's own commands must not ask to quit, so the count of 1 below belongs to the quit
    // command alone.
    QCOMPARE(quit.count(), 0);

    QCOMPARE(panel.execute(QStringLiteral("quit")), QString());
    QCOMPARE(quit.count(), 1);

    // Help changes nothing on the radio and names every command.
    QSignalSpy said(&panel, &virtualr7000::FrontPanel::said);
    QCOMPARE(panel.execute(QStringLiteral(" HELP ")), QString());
    QCOMPARE(said.count(), 1);
    for (const char* command : {"tune", "mode", "ghz", "silent", "noise", "help", "quit"})
        QVERIFY2(said.first().first().toString().contains(QLatin1String(command)), command);
    // The same bytes as before show that neither quit nor help put anything on the line.
    QCOMPARE(recorder.line, line);
}

// Keeps the radio silent throughout, to show that noise, raw bytes and hand-made broadcasts reach
// the line all the same.
void tst_VirtualR7000::noiseAndTestHooks()
{
    VirtualR7000 radio;
    radio.setSilent(true);
    virtualr7000::FrontPanel panel(radio);
    LineRecorder recorder(radio);

    QCOMPARE(panel.execute(QStringLiteral("noise 300")), QString());
    QCOMPARE(recorder.line.size(), 300);
    // Compares with 300 copies of the first byte, so it fails only if all are equal. The size
    // check above has to come first, since at(0) needs a byte to be there.
    QVERIFY2(recorder.line != QByteArray(300, recorder.line.at(0)), "noise should not be constant");

    // Test hooks put exactly what they are given on the line, silent radio or not.
    recorder.line.clear();
    // Raw bytes go out as they are, even half a frame. sendBroadcast adds the preamble, addresses
    // and end around a command and its data: 00 with 1234 becomes FE FE 00 08 00 12 34 FD, and
    // empty data leaves just the command.
    radio.injectRaw(hex("FEFE0008"));
    radio.sendBroadcast(0x00, hex("1234"));
    radio.sendBroadcast(0x01, QByteArray());
    QCOMPARE(recorder.line, hex("FEFE0008 FEFE0008001234FD FEFE000801FD"));
    // ...and leave the state alone.
    QCOMPARE(radio.frequency(), qint64(145'000'000));
}

void tst_VirtualR7000::garbledBytesVoidTheFrameInProgress()
{
    VirtualR7000 radio;
    LineRecorder recorder(radio);

    radio.receive(hex("FEFE0801"));
    // One garbled byte in the middle voids the frame begun before it, so the 03 FD that follows
    // completes nothing.
    radio.receiveGarbled(hex("F3"));
    radio.receive(hex("03FD"));
    radio.receiveGarbled(hex("FEFE080103FD"));
    // Garbled bytes are echoed, as the line carries them, but never understood.
    QCOMPARE(recorder.line, hex("FEFE0801 F3 03FD FEFE080103FD"));
    // One byte from the first garbled call and six from the second.
    QCOMPARE(radio.garbledBytes(), 7);
    QVERIFY(radio.framesHeard().isEmpty());

    recorder.line.clear();
    // The radio must pick up again with the next good frame, without a reset.
    radio.receive(hex("FEFE080103FD"));
    QCOMPARE(recorder.line, hex("FEFE080103FD FEFE010803 0000004501 FD"));
}

void tst_VirtualR7000::deafRadioLosesWhatReachesIt()
{
    VirtualR7000 radio;
    LineRecorder recorder(radio);

    // Half a read frame is left open when the radio goes deaf. Its other half arrives during the
    // deaf spell and must not complete it.
    radio.receive(hex("FEFE0801"));
    radio.setDeaf(true);
    QVERIFY(radio.deaf());
    // A set-frequency frame and a read, echoed by the bus, neither obeyed nor answered.
    radio.receive(hex("03FD FEFE0801 05 0000604601 FD FEFE080103FD"));
    QCOMPARE(recorder.line, hex("FEFE0801 03FD FEFE0801050000604601FD FEFE080103FD"));
    // The lost set asked for 146.6 MHz, so an unchanged 145 MHz proves it was not obeyed.
    QCOMPARE(radio.frequency(), qint64(145'000'000));
    QVERIFY(radio.framesHeard().isEmpty());

    // Back, it hears whole frames again, and nothing of the spell is carried out.
    radio.setDeaf(false);
    recorder.line.clear();
    radio.receive(hex("FEFE080103FD"));
    QCOMPARE(recorder.line, hex("FEFE080103FD FEFE010803 0000004501 FD"));
    QCOMPARE(radio.frequency(), qint64(145'000'000));
}

// Checks the log of received frames and the two frame signals with a mix of a long preamble, a
// noise byte, a frame for another address and a frame split over two calls.
void tst_VirtualR7000::logsWhatReachedTheRadio()
{
    VirtualR7000 radio;
    QSignalSpy heard(&radio, &VirtualR7000::frameHeard);
    QSignalSpy sent(&radio, &VirtualR7000::frameSent);

    radio.receive(hex("FEFEFE080103FD 00 FEFE100103FD FEFE08010602FD FEFE080103"));
    radio.receive(hex("FD"));

    // Logged frames carry exactly two FE however long the preamble was, and the stray 00 is gone.
    // The frame for address 10 is listed too, although the radio does not act on it.
    const QList<QByteArray> expected{hex("FEFE080103FD"), hex("FEFE100103FD"), hex("FEFE08010602FD"),
                                     hex("FEFE080103FD")};
    QCOMPARE(radio.framesHeard(), expected);
    QCOMPARE(heard.count(), 4);
    QCOMPARE(heard.at(1).at(0).toByteArray(), hex("FEFE100103FD"));
    // Picks frames by command byte whatever their receiver address, but only two reads went to
    // this radio and the third frame of the kind did not belong to it.
    QCOMPARE(radio.commandsHeard(0x03), (QList<QByteArray>{hex("FEFE080103FD"), hex("FEFE080103FD")}));
    QCOMPARE(radio.commandsHeard(0x06), QList<QByteArray>{hex("FEFE08010602FD")});
    // The two reads addressed to 08 are answered. The mode set gets no acknowledgement by default,
    // and the echo is not counted as a frame sent.
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.at(1).at(0).toByteArray(), hex("FEFE010803 0000004501 FD"));

    radio.clearLog();
    QVERIFY(radio.framesHeard().isEmpty());
    QCOMPARE(radio.garbledBytes(), 0);
}

// Sets the same frequency three times and the same mode twice, by bus and by direct call. Only the
// first of each is a change, so each signal may come once, whichever way the setting arrived.
void tst_VirtualR7000::signalsStateChangesOnce()
{
    VirtualR7000 radio;
    QSignalSpy frequency(&radio, &VirtualR7000::frequencyChanged);
    QSignalSpy mode(&radio, &VirtualR7000::modeChanged);

    radio.receive(hex("FEFE080105 0000504501 FD"));
    radio.receive(hex("FEFE080105 0000504501 FD"));
    // Tuning to the frequency already set counts as success, though it signals nothing.
    QVERIFY(radio.tune(145'500'000));
    radio.receive(hex("FEFE08010602FD"));
    radio.setMode(Mode::AM);

    QCOMPARE(frequency.count(), 1);
    QCOMPARE(frequency.at(0).at(0).toLongLong(), qint64(145'500'000));
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.at(0).at(0).value<Mode>(), Mode::AM);
}

QTEST_MAIN(tst_VirtualR7000)
#include "tst_VirtualR7000.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/VirtualR7000.h"

#include <QSignalSpy>
#include <QTest>

using virtualr7000::MemoryBank;
using virtualr7000::Mode;
using BlankAnswer = MemoryBank::BlankAnswer;

namespace {

// fromHex skips characters that are not hex digits, so a frame can be written with spaces between
// its parts, as in "FEFE010803 0000004501 FD", and several frames can share one string.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Collects what the radio sends into one string, however many transmitted signals it comes in.
// Tests compare the whole string, so an extra, lost or reordered answer fails them.
class LineRecorder
{
public:
    explicit LineRecorder(VirtualR7000& radio)
    {
        // The connection has no context object, so it lives as long as the radio does and would
        // still call into a destroyed recorder. The tests declare the recorder after the radio and
        // send nothing once it goes out of scope.
        QObject::connect(&radio, &VirtualR7000::transmitted, [this](const QByteArray& bytes) { line += bytes; });
    }
    QByteArray line;
};

// The state a data row wants before its input is sent. The defaults give a radio that does not
// acknowledge set commands, so in such a row the expected answers come from reads alone.
struct MemorySetup
{
    bool ack = false;
    bool silent = false;
    BlankAnswer blank = BlankAnswer::Empty;
    // Channels filled before the test: 5 holds 433.92 MHz AM, 12 holds 146.52 MHz SSB.
    bool filled = true;
};

// Echo is turned off so that a recorder sees the radio's own frames and not the controller's bytes
// repeated. Storing a channel neither selects it nor leaves VFO mode: rows that make no selection
// still expect channel 1 and memoryMode false.
void setUp(VirtualR7000& radio, const MemorySetup& setup)
{
    radio.setEcho(false);
    radio.setAck(setup.ack);
    radio.setSilent(setup.silent);
    radio.memory().setBlankAnswer(setup.blank);
    if (setup.filled) {
        radio.memory().store(5, {433'920'000, Mode::AM});
        radio.memory().store(12, {146'520'000, Mode::SSB});
    }
}

// The filled channels as "5=433920000 AM, 12=...", to compare a whole bank in one line.
QString bankText(const MemoryBank& memory)
{
    // Channels are visited in ascending order and blank ones are left out, so the same contents
    // give the same text whatever order they were stored in. A wholly blank bank gives an empty
    // string.
    QStringList channels;
    for (int number = MemoryBank::FirstChannel; number <= MemoryBank::LastChannel; ++number) {
        if (const std::optional<MemoryBank::Channel> channel = memory.channel(number))
            channels.append(QStringLiteral("%1=%2 %3")
                                .arg(number)
                                .arg(channel->frequency)
                                .arg(virtualr7000::modeName(channel->mode)));
    }
    return channels.join(QLatin1String(", "));
}

// Has to match the two channels setUp stores. Rows that expect an untouched bank compare against
// it, so changing one without the other breaks them.
const QString StartBank = QStringLiteral("5=433920000 AM, 12=146520000 SSB");

} // namespace

// Lets a data column hold a MemorySetup for addColumn and QFETCH. The macro specializes a Qt
// template and therefore has to stand outside any namespace.
Q_DECLARE_METATYPE(MemorySetup)

class tst_VirtualR7000Memory : public QObject
{
    Q_OBJECT

private slots:
    void channelNumbersArePackedDecimal_data();
    void channelNumbersArePackedDecimal();
    void answersMemoryCommands_data();
    void answersMemoryCommands();
    void mutedChannelMissesOneRead();
    void hangUpComesOnceWithTheSelection();
    void frontPanel_data();
    void frontPanel();
    void frontPanelListsAndHelps();
};

void tst_VirtualR7000Memory::channelNumbersArePackedDecimal_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("channel");

    // Each decimal digit takes four bits, so the hex text reads like the channel number: 99 is the
    // byte 99 hex, not 63 hex.
    QTest::newRow("1") << hex("01") << 1;
    QTest::newRow("5") << hex("05") << 5;
    QTest::newRow("10") << hex("10") << 10;
    QTest::newRow("99") << hex("99") << 99;
    // From here on, channel 0 means that decoding must yield nothing. The two-byte row is turned
    // down for its length, although its digits would read as 1.
    QTest::newRow("00 is no channel") << hex("00") << 0;
    QTest::newRow("not decimal") << hex("1A") << 0;
    QTest::newRow("two bytes") << hex("0001") << 0;
    QTest::newRow("nothing") << QByteArray() << 0;
}

void tst_VirtualR7000Memory::channelNumbersArePackedDecimal()
{
    QFETCH(QByteArray, data);
    QFETCH(int, channel);

    // An empty result becomes 0 here, which is no valid channel number, so one int column serves
    // both outcomes. The way back through encodeChannel is checked just for real channels.
    QCOMPARE(MemoryBank::decodeChannel(data).value_or(0), channel);
    if (channel != 0)
        QCOMPARE(MemoryBank::encodeChannel(channel), data);
}

// Frames read FE FE, receiver, sender, command, data, FD. The radio is 08 and the controller
// mostly 01, so requests begin FEFE0801 and answers FEFE0108. In the commands, 08 alone enters
// memory mode and 08 with a byte selects a channel, 07 returns to the VFO, 09 writes, 0B clears,
// and 03 and 04 read frequency and mode.
void tst_VirtualR7000Memory::answersMemoryCommands_data()
{
    QTest::addColumn<MemorySetup>("setup");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<bool>("memoryMode");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("bank");

    const MemorySetup plain;
    const MemorySetup acking{.ack = true};
    // Frequencies are packed decimal with the lowest digits first. 00 00 00 45 01 read backwards
    // is 01 45 00 00 00, or 145000000 Hz, the VFO's starting value; 00 00 92 33 04 is 433920000
    // Hz.
    const QByteArray vfoFrequency = hex("FEFE010803 0000004501 FD");
    const QByteArray channel5Frequency = hex("FEFE010803 0000923304 FD");
    const QByteArray channel5Mode = hex("FEFE01080402FD");
    const QByteArray ok = hex("FEFE0108FBFD");
    const QByteArray notGood = hex("FEFE0108FAFD");

    QTest::newRow("select channel 5 and read it in memory mode")
        << plain << hex("FEFE08010805FD FEFE080108FD FEFE080103FD FEFE080104FD") << channel5Frequency + channel5Mode
        << true << 5 << StartBank;
    // The order of the two commands makes no difference to the result: selecting while already in
    // memory mode switches the reads to the new channel at once.
    QTest::newRow("memory mode first, then the channel")
        << plain << hex("FEFE080108FD FEFE08010812FD FEFE080103FD FEFE080104FD")
        << hex("FEFE010803 0000524601 FD FEFE0108040500FD") << true << 12 << StartBank;
    // The selection is remembered, but reads keep answering with the VFO until command 08 without
    // data arrives. The answers are therefore 145 MHz and the VFO's mode, not what channel 5
    // holds.
    QTest::newRow("a selection in VFO mode leaves the VFO shown")
        << plain << hex("FEFE08010805FD FEFE080103FD FEFE080104FD") << vfoFrequency + hex("FEFE0108040502FD") << false
        << 5 << StartBank;
    QTest::newRow("VFO mode again") << plain << hex("FEFE08010805FD FEFE080108FD FEFE080107FD FEFE080103FD")
                                    << vfoFrequency << false << 5 << StartBank;
    // Command 07 is accepted bare or with the data byte 00. Both leave memory mode, and the
    // selected channel stays as it was.
    QTest::newRow("Hamlib's VFO A is VFO mode") << acking << hex("FEFE080108FD FEFE08010700FD FEFE080103FD")
                                                << ok + ok + vfoFrequency << false << 1 << StartBank;
    QTest::newRow("channel 99") << acking << hex("FEFE08010899FD") << ok << false << 99 << StartBank;

    // Commands 05 and 06 first set the VFO to 146500000 Hz and AM, then 09 copies both into
    // channel 30. The closing read is made in memory mode, so its answer comes from the stored
    // channel.
    QTest::newRow("write puts the VFO into the selected channel")
        << plain << hex("FEFE080105 0000504601 FD FEFE08010602FD FEFE08010830FD FEFE080109FD FEFE080108FD FEFE080103FD")
        << hex("FEFE010803 0000504601 FD") << true << 30
        << QStringLiteral("5=433920000 AM, 12=146520000 SSB, 30=146500000 AM");
    QTest::newRow("write over a filled channel") << plain << hex("FEFE08010805FD FEFE080109FD") << QByteArray() << false
                                                 << 5 << QStringLiteral("5=145000000 FMN, 12=146520000 SSB");
    // Channel 12 is on show with 146.52 MHz when 09 arrives, yet it ends up with the VFO's 145 MHz
    // FMN, and the read after it already reports the new contents.
    QTest::newRow("write in memory mode stores the VFO, not the channel shown")
        << plain << hex("FEFE08010812FD FEFE080108FD FEFE080109FD FEFE080103FD") << hex("FEFE010803 0000004501 FD")
        << true << 12 << QStringLiteral("5=433920000 AM, 12=145000000 FMN");
    // Clearing leaves the radio in memory mode on the same channel. The two reads then get the
    // blank answer, here frames with the command number and no data.
    QTest::newRow("clear blanks the selected channel")
        << plain << hex("FEFE08010805FD FEFE080108FD FEFE08010BFD FEFE080103FD FEFE080104FD")
        << hex("FEFE010803FD FEFE010804FD") << true << 5 << QStringLiteral("12=146520000 SSB");

    QTest::newRow("blank channel: empty replies") << plain << hex("FEFE080108FD FEFE080103FD FEFE080104FD")
                                                  << hex("FEFE010803FD FEFE010804FD") << true << 1 << StartBank;
    // FA here is the answer to a read, so it does not depend on the acknowledge setting. Command
    // 08 itself stays unanswered, which leaves one FA for each of the two reads.
    QTest::newRow("blank channel: FA, though set commands are not acknowledged")
        << MemorySetup{.blank = BlankAnswer::NotGood} << hex("FEFE080108FD FEFE080103FD FEFE080104FD")
        << notGood + notGood << true << 1 << StartBank;
    QTest::newRow("blank channel: no answer")
        << MemorySetup{.blank = BlankAnswer::None} << hex("FEFE080108FD FEFE080103FD FEFE080104FD") << QByteArray()
        << true << 1 << StartBank;
    // The sender here is E0 instead of 01, and the answer must carry E0 as its receiver. A fixed
    // controller address in the reply would fail this row.
    QTest::newRow("blank answer goes to the asking controller")
        << MemorySetup{.blank = BlankAnswer::NotGood} << hex("FEFE08E008FD FEFE08E003FD") << hex("FEFEE008FAFD") << true
        << 1 << StartBank;

    // Five commands, five FB answers. The write fills channel 5 from the VFO and the clear that
    // follows empties it again, so channel 12 is what remains.
    QTest::newRow("every memory command acknowledged")
        << acking << hex("FEFE080108FD FEFE08010805FD FEFE080107FD FEFE080109FD FEFE08010BFD") << ok + ok + ok + ok + ok
        << false << 5 << QStringLiteral("12=146520000 SSB");
    // In this row and the refusals below, a refused command answers FA and changes nothing:
    // selection, mode and bank stay as the commands before it left them.
    QTest::newRow("channel 00 refused") << acking << hex("FEFE08010800FD") << notGood << false << 1 << StartBank;
    QTest::newRow("channel not decimal refused")
        << acking << hex("FEFE0801081AFD") << notGood << false << 1 << StartBank;
    // One packed decimal byte ends at 99. The longer form is refused as a whole rather than cut
    // down to one of its bytes.
    QTest::newRow("channel 100 in two bytes refused")
        << acking << hex("FEFE080108 0100 FD") << notGood << false << 1 << StartBank;
    QTest::newRow("VFO code other than A refused")
        << acking << hex("FEFE080108FD FEFE08010701FD") << ok + notGood << true << 1 << StartBank;
    QTest::newRow("write with data refused")
        << acking << hex("FEFE08010805FD FEFE08010900FD") << ok + notGood << false << 5 << StartBank;
    QTest::newRow("clear with data refused")
        << acking << hex("FEFE08010805FD FEFE08010B00FD") << ok + notGood << false << 5 << StartBank;
    // Silence suppresses acknowledgements and blank answers alike, but the commands still work:
    // channel 5 is selected and cleared, and memory mode is on at the end.
    QTest::newRow("silent radio obeys without a word")
        << MemorySetup{.ack = true, .silent = true, .blank = BlankAnswer::NotGood}
        << hex("FEFE08010805FD FEFE08010BFD FEFE080108FD FEFE080103FD") << QByteArray() << true << 5
        << QStringLiteral("12=146520000 SSB");
    // The frames are addressed to 10 while the radio is 08. Even with acknowledgement on there
    // must be no FA, because on a shared bus a reply would disturb the station that was meant.
    QTest::newRow("other address ignored")
        << acking << hex("FEFE10010805FD FEFE100108FD FEFE10010BFD") << QByteArray() << false << 1 << StartBank;
}

void tst_VirtualR7000Memory::answersMemoryCommands()
{
    QFETCH(MemorySetup, setup);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, answers);
    QFETCH(bool, memoryMode);
    QFETCH(int, selected);
    QFETCH(QString, bank);

    // Byte by byte too: the memory commands go through the same assembler as every other.
    for (const bool whole : {true, false}) {
        // Each pass needs a fresh radio, since the input changes the selection, the mode and the
        // bank, and the second pass must start from the same state as the first.
        VirtualR7000 radio;
        setUp(radio, setup);
        LineRecorder recorder(radio);
        QSignalSpy hangUp(&radio, &VirtualR7000::hangUpRequested);
        if (whole) {
            radio.receive(input);
        } else {
            for (char byte : input)
                radio.receive(QByteArray(1, byte));
        }
        // Compared with QVERIFY2 so that a failure prints the bytes actually sent as hex.
        QVERIFY2(recorder.line == answers, qPrintable(virtualr7000::hexBytes(recorder.line)));
        QCOMPARE(radio.memory().memoryMode(), memoryMode);
        QCOMPARE(radio.memory().selected(), selected);
        QCOMPARE(bankText(radio.memory()), bank);
        // None of these rows arms the hang-up fault, so selecting or clearing channels must not
        // end the line by itself.
        QCOMPARE(hangUp.count(), 0);
    }
}

// A mute armed for a channel swallows the answer to one read of that channel in memory mode and is
// then used up. The radio stays in the same state throughout, so each step builds on the one
// before.
void tst_VirtualR7000Memory::mutedChannelMissesOneRead()
{
    VirtualR7000 radio;
    setUp(radio, MemorySetup{});
    LineRecorder recorder(radio);
    const QByteArray read = hex("FEFE080103FD");
    const QByteArray reply = hex("FEFE010803 0000923304 FD");

    radio.memory().muteOnce(5);
    // In VFO mode the channel is not what a read sees, so the fault waits.
    radio.receive(hex("FEFE08010805FD") + read);
    QCOMPARE(recorder.line, hex("FEFE010803 0000004501 FD"));

    recorder.line.clear();
    radio.receive(hex("FEFE080108FD") + read);
    // The pending mute takes effect on this first read in memory mode. Acknowledgement is off, so
    // the mode command adds nothing to the line either.
    QCOMPARE(recorder.line, QByteArray());
    radio.receive(read + read);
    QCOMPARE(recorder.line, reply + reply);

    // A blank channel that is muted says nothing even where it would say FA.
    radio.memory().setBlankAnswer(BlankAnswer::NotGood);
    radio.memory().muteOnce(7);
    recorder.line.clear();
    // The radio is still in memory mode, so selecting channel 7 is enough to show it. Of the two
    // reads the first is swallowed and the second gets the single FA.
    radio.receive(hex("FEFE08010807FD") + read + read);
    QCOMPARE(recorder.line, hex("FEFE0108FAFD"));

    // Numbers that are not channels are no fault.
    radio.memory().muteOnce(0);
    radio.memory().muteOnce(100);
    // takeMute reports whether a mute was pending. For 0 and 100 it must say no although muteOnce
    // was called with them.
    QVERIFY(!radio.memory().takeMute(0));
    QVERIFY(!radio.memory().takeMute(100));
}

// The fault is tied to one channel and fires when that channel is selected, in memory mode here.
// It fires once, after which the same selection behaves normally.
void tst_VirtualR7000Memory::hangUpComesOnceWithTheSelection()
{
    VirtualR7000 radio;
    setUp(radio, MemorySetup{.ack = true});
    LineRecorder recorder(radio);
    QSignalSpy hangUp(&radio, &VirtualR7000::hangUpRequested);

    radio.memory().hangUpOnce(7);
    radio.receive(hex("FEFE08010805FD FEFE080108FD"));
    QCOMPARE(hangUp.count(), 0);
    // Both commands above were acknowledged. The recorder is emptied so that the next comparison
    // covers the selection of channel 7 alone.
    recorder.line.clear();

    // The radio obeys, and the line is gone before any acknowledgement.
    radio.receive(hex("FEFE08010807FD"));
    QCOMPARE(hangUp.count(), 1);
    QCOMPARE(radio.memory().selected(), 7);
    QCOMPARE(recorder.line, QByteArray());

    // The radio object goes on working after its signal; ending the line is left to whoever
    // receives it. The fault is spent, so this selection is acknowledged and the count stays at 1.
    radio.receive(hex("FEFE08010807FD"));
    QCOMPARE(hangUp.count(), 1);
    QCOMPARE(recorder.line, hex("FEFE0108FBFD"));
}

// Each row runs its commands in turn. Line holds what the radio broadcasts meanwhile, refused says
// whether the last command was turned down, and frequency is that of the VFO, even in memory mode.
void tst_VirtualR7000Memory::frontPanel_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<bool>("memoryMode");
    QTest::addColumn<qint64>("frequency");

    const qint64 start = 145'000'000;

    QTest::newRow("fill a channel") << QStringList{"memory 30 146500000 fmw"} << QByteArray() << false
                                    << StartBank + QStringLiteral(", 30=146500000 FMW") << false << start;
    // The ends of the channel range, together with a high frequency that is still accepted:
    // 999999900 Hz passes, while 1000000000 Hz is refused below. Command words may be upper or
    // lower case.
    QTest::newRow("fill channel 1 and 99")
        << QStringList{"memory 1 25000000 AM", "MEMORY 99 999999900 SSB"} << QByteArray() << false
        << QStringLiteral("1=25000000 AM, ") + StartBank + QStringLiteral(", 99=999999900 SSB") << false << start;
    QTest::newRow("refill a channel") << QStringList{"memory 5 145500000 FMN"} << QByteArray() << false
                                      << QStringLiteral("5=145500000 FMN, 12=146520000 SSB") << false << start;
    QTest::newRow("clear a channel") << QStringList{"memory 5 clear"} << QByteArray() << false
                                     << QStringLiteral("12=146520000 SSB") << false << start;
    QTest::newRow("channel 0 refused") << QStringList{"memory 0 145000000 AM"} << QByteArray() << true << StartBank
                                       << false << start;
    QTest::newRow("channel 100 refused") << QStringList{"memory 100 clear"} << QByteArray() << true << StartBank
                                         << false << start;
    QTest::newRow("frequency of 1 GHz refused")
        << QStringList{"memory 5 1000000000 AM"} << QByteArray() << true << StartBank << false << start;
    // Refused for its last 50 Hz. The refusal must leave channel 5 as it was and not store a
    // rounded value.
    QTest::newRow("frequency off the grid refused")
        << QStringList{"memory 5 145000050 AM"} << QByteArray() << true << StartBank << false << start;
    QTest::newRow("unknown mode refused")
        << QStringList{"memory 5 145000000 LSB"} << QByteArray() << true << StartBank << false << start;
    QTest::newRow("mode missing") << QStringList{"memory 5 145000000"} << QByteArray() << true << StartBank << false
                                  << start;

    // A broadcast goes to receiver 00, with command 00 for the frequency and 01 for the mode. It
    // carries channel 5's 433.92 MHz AM while the VFO keeps its 145 MHz.
    QTest::newRow("recall a channel broadcasts it")
        << QStringList{"recall 5"} << hex("FEFE000800 0000923304 FD FEFE00080102FD") << false << StartBank << true
        << start;
    // Recalling a blank channel is no error: the radio does enter memory mode, but there is no
    // frequency or mode to announce.
    QTest::newRow("recall a blank channel: nothing to broadcast")
        << QStringList{"recall 6"} << QByteArray() << false << StartBank << true << start;
    QTest::newRow("recall refuses a number that is no channel")
        << QStringList{"recall 0"} << QByteArray() << true << StartBank << false << start;
    QTest::newRow("back to the VFO broadcasts it")
        << QStringList{"recall 6", "vfo"} << hex("FEFE000800 0000004501 FD FEFE0008010502FD") << false << StartBank
        << false << start;
    // Tune and mode act on the VFO even while a channel is shown, without a broadcast because the
    // shown channel has not changed. The vfo command then announces both new values together, 146
    // MHz and AM.
    QTest::newRow("tuning in memory mode moves the hidden VFO quietly")
        << QStringList{"recall 6", "tune 146000000", "mode AM", "vfo"} << hex("FEFE000800 0000004601 FD FEFE00080102FD")
        << false << StartBank << false << qint64(146'000'000);

    QTest::newRow("blank answer fa") << QStringList{"blank FA"} << QByteArray() << false << StartBank << false << start;
    QTest::newRow("blank answer unknown")
        << QStringList{"blank maybe"} << QByteArray() << true << StartBank << false << start;
    QTest::newRow("mute a channel") << QStringList{"mute 5"} << QByteArray() << false << StartBank << false << start;
    QTest::newRow("mute needs a channel") << QStringList{"mute"} << QByteArray() << true << StartBank << false << start;
    QTest::newRow("hangup needs a channel")
        << QStringList{"hangup x"} << QByteArray() << true << StartBank << false << start;
    QTest::newRow("vfo takes no argument")
        << QStringList{"vfo 1"} << QByteArray() << true << StartBank << false << start;
}

void tst_VirtualR7000Memory::frontPanel()
{
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, line);
    QFETCH(bool, refused);
    QFETCH(QString, bank);
    QFETCH(bool, memoryMode);
    QFETCH(qint64, frequency);

    VirtualR7000 radio;
    setUp(radio, MemorySetup{});
    virtualr7000::FrontPanel panel(radio);
    LineRecorder recorder(radio);

    QString problem;
    // Each result replaces the one before, so refused describes the last command of a row. An
    // empty string means the command was accepted.
    for (const QString& command : commands)
        problem = panel.execute(command);

    QVERIFY2(recorder.line == line, qPrintable(virtualr7000::hexBytes(recorder.line)));
    QCOMPARE(!problem.isEmpty(), refused);
    QCOMPARE(bankText(radio.memory()), bank);
    QCOMPARE(radio.memory().memoryMode(), memoryMode);
    QCOMPARE(radio.frequency(), frequency);
}

// Skips setUp, so the radio starts with a blank bank and the first listing shows a new radio's
// state.
void tst_VirtualR7000Memory::frontPanelListsAndHelps()
{
    VirtualR7000 radio;
    virtualr7000::FrontPanel panel(radio);
    QSignalSpy said(&panel, &virtualr7000::FrontPanel::said);
    LineRecorder recorder(radio);

    QCOMPARE(panel.execute(QStringLiteral("memory")), QString());
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.takeFirst().first().toString(),
             QStringLiteral("VFO mode, channel 1 selected\nevery channel is blank"));

    QCOMPARE(panel.execute(QStringLiteral("memory 7 433920000 AM")), QString());
    QCOMPARE(panel.execute(QStringLiteral("memory 42 145500000 FMN")), QString());
    QCOMPARE(panel.execute(QStringLiteral("recall 42")), QString());
    QCOMPARE(panel.execute(QStringLiteral("memory")), QString());
    // Taking the first signal also proves that the memory and recall commands before it said
    // nothing. Channel numbers are padded to line up, so 7 gets a leading space beside 42.
    QCOMPARE(said.takeFirst().first().toString(),
             QStringLiteral("memory mode, channel 42 selected\n 7  433920000 Hz  AM\n42  145500000 Hz  FMN"));

    QCOMPARE(panel.execute(QStringLiteral("help")), QString());
    const QString help = said.takeFirst().first().toString();
    for (const char* command :
         {"tune", "memory N HZ MODE", "memory N clear", "recall", "vfo", "blank", "mute", "hangup"})
        QVERIFY2(help.contains(QLatin1String(command)), command);
}

// Generates main, which runs every private slot as a test, pairing each with its _data slot. The
// .moc include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_VirtualR7000Memory)
#include "tst_VirtualR7000Memory.moc"

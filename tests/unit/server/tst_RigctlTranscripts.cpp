// SPDX-License-Identifier: GPL-3.0-or-later
// The network server as real clients speak to it, over real connections: the exact lines that
// rigctl, python3-hamlib, grig, gpredict and CQRLOG send (taken from their exchanges with
// Hamlib 4.5's rigctld and from their sources), each line sent once the previous answer is in,
// and what must come back.

#include "tests/unit/server/FakeRadio.h"
#include "tests/unit/server/RawClient.h"

#include "server/RigctlCaps.h"
#include "server/RigctlServer.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Expected text comes from the same dumpState() the server library offers, so the rows check where
// the dump appears, how it is framed and which variant is sent, not its contents. True is the
// variant expected once a connection has sent \chk_vfo, false the one before that.
QByteArray state(bool withSettings)
{
    return Rigctl::dumpState(withSettings).toByteArray();
}

// The capabilities without their closing RPRT line; rows append "RPRT 0\n" themselves.
QByteArray caps()
{
    return Rigctl::dumpCaps().toByteArray();
}

// The answer to "+f +m" on a fresh FakeRadio: one complete record for each command, ending in its
// own RPRT. Rows that also poll +v append the get_vfo record. A change to the fake's starting
// frequency or mode breaks this text and many literals below.
const QByteArray Plus = "get_freq:\nFrequency: 145000000\nRPRT 0\n"
                        "get_mode:\nMode: FM\nPassband: 15000\nRPRT 0\n";

} // namespace

// Qt Test runs init() and cleanup() around every data row, so a row starts with a new radio,
// server and connection and cannot lean on what an earlier row tuned or selected. clients() talks
// line by line; the other tests send a row's whole text at once.
class tst_RigctlTranscripts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clients_data();
    void clients();
    void lines_data();
    void lines();
    void memoryCommands_data();
    void memoryCommands();
    void audioReadings_data();
    void audioReadings();
    void scanCommands_data();
    void scanCommands();

private:
    // Both objects are made in init() and deleted in cleanup(); neither has a parent that would
    // delete it.
    FakeRadio* m_radio = nullptr;
    RigctlServer* m_server = nullptr;
};

void tst_RigctlTranscripts::init()
{
    m_radio = new FakeRadio;
    m_server = new RigctlServer(m_radio);
    // Port 0 lets the system pick a free port, so tests can run side by side; clients ask
    // serverPort() for the one chosen.
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
}

void tst_RigctlTranscripts::cleanup()
{
    // The server goes first because it was built on a pointer to the radio.
    delete m_server;
    delete m_radio;
}

void tst_RigctlTranscripts::clients_data()
{
    // Entry i of "expected" is the whole answer to entry i of "sent", which may run over several
    // lines. Both lists must have the same length.
    QTest::addColumn<QByteArrayList>("sent");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::addColumn<qint64>("tunedTo"); // 0: not tuned

    // The opening shared by the first three rows, joined in front of their own lines. \chk_vfo
    // comes before \dump_state here, which is why the expected dump is state(true).
    const QByteArrayList open{"\\chk_vfo\n", "\\dump_state\n", "V VFOA\n"};
    const QByteArrayList opened{"0\n", state(true), "RPRT 0\n"};

    // In the plain form a read answers with its bare value and no RPRT line, while a set or q
    // answers with RPRT alone.
    QTest::newRow("rigctl -m 2 f m (Hamlib 4.5)")
        << open + QByteArrayList{"\\get_powerstat\n", "f\n", "m\n", "q\n"}
        << opened + QByteArrayList{"1\n", "145000000\n", "FM\n15000\n", "RPRT 0\n"} << qint64(0);

    // The fraction in "145500000.000000" is accepted and the frequency reads back as whole hertz.
    // "M AM 0" asks for the mode's normal passband, so the next m gives 6000. \get_lock_mode
    // differs from f and m: its plain answer does end in RPRT.
    QTest::newRow("python3-hamlib: tune, set the mode (Hamlib 4.5)")
        << open
            + QByteArrayList{"f\n", "m\n", "F 145500000.000000\n", "f\n", "\\get_lock_mode\n", "M AM 0\n", "m\n", "q\n"}
        << opened + QByteArrayList{"145000000\n", "FM\n15000\n", "RPRT 0\n",   "145500000\n",
                                   "0\nRPRT 0\n", "RPRT 0\n",    "AM\n6000\n", "RPRT 0\n"}
        << qint64(145'500'000);

    // One s gives two lines, the split state and then the transmit VFO. Expecting 0 in the last
    // column proves that polling alone never tunes the radio.
    QTest::newRow("grig 0.9: its polling (Hamlib 4.5)")
        << open + QByteArrayList{"f\n", "m\n", "f\n", "f\n", "s\n", "m\n", "f\n", "q\n"}
        << opened + QByteArrayList{"145000000\n", "FM\n15000\n", "145000000\n", "145000000\n",
                                   "0\nVFOA\n",   "FM\n15000\n", "145000000\n", "RPRT 0\n"}
        << qint64(0);

    // Its frequency is printed "%10.0f"; "AOS" is its signal of a satellite rising, which
    // rigctld reads as set_trn.
    QTest::newRow("gpredict 2.3: tracking a downlink")
        << QByteArrayList{"F  145800000\n", "f\n", "AOS\n", "F  145801200\n", "f\n", "\x8b\n", "q\n"}
        << QByteArrayList{"RPRT 0\n", "145800000\n", "RPRT -11\n", "RPRT 0\n", "145801200\n", "RPRT -11\n", "RPRT 0\n"}
        << qint64(145'801'200);

    // J is answered -11, not available, and the session goes on: the fmv after it is served and
    // shows the new frequency.
    QTest::newRow("CQRLOG 2.5.2: fmv polls and its set commands")
        << QByteArrayList{"fmv\n", "F 145500000\n", "M FM 15000\n", "V VFOA\n", "J 0\n", "fmv\n"}
        << QByteArrayList{"145000000\nFM\n15000\nVFOA\n", "RPRT 0\n", "RPRT 0\n", "RPRT 0\n", "RPRT -11\n",
                          "145500000\nFM\n15000\nVFOA\n"}
        << qint64(145'500'000);

    // It takes each bare number of an answer above 20000 for the frequency, anything smaller
    // for the passband: WFM's passband is answered 0, the mode's normal one.
    QTest::newRow("CQRLOG 2.5.2: fmv polls in wide FM")
        << QByteArrayList{"M WFM 0\n", "fmv\n", "+m\n"}
        << QByteArrayList{"RPRT 0\n", "145000000\nWFM\n0\nVFOA\n", "get_mode:\nMode: WFM\nPassband: 150000\nRPRT 0\n"}
        << qint64(0);

    // The requested 2700 Hz is echoed as sent, but reading the mode back gives 2800, the
    // receiver's own USB passband. The blank before the last line end must not produce an extra
    // answer or an error.
    QTest::newRow("CQRLOG 2.x with --vfo check: +f +m +v polls")
        << QByteArrayList{"\\chk_vfo\n", "+f +m +v\n", "+F 145500000\n", "+M USB 2700\n", "+J 0\n", "+f +m \n"}
        << QByteArrayList{"0\n",
                          Plus + "get_vfo:\nVFO: VFOA\nRPRT 0\n",
                          "set_freq: 145500000\nRPRT 0\n",
                          "set_mode: USB 2700\nRPRT 0\n",
                          "set_rit: 0\nRPRT -11\n",
                          "get_freq:\nFrequency: 145500000\nRPRT 0\nget_mode:\nMode: USB\nPassband: 2800\nRPRT 0\n"}
        << qint64(145'500'000);

    // \chk_vfo answers with its one labelled line even under "+", with no header and no RPRT.
    // Where nothing can be listed for "?", an empty line still stands between the echo and RPRT;
    // the readable levels are listed with a blank after the last name.
    QTest::newRow("CQRLOG current: what it learns first, then its +f +m +v polls")
        << QByteArrayList{"+\\chk_vfo\n",     "+\\dump_caps\n",   "+\\get_func ?\n", "+\\set_func ?\n",
                          "+\\get_level ?\n", "+\\set_level ?\n", "+f +m +v\n",      "+\\get_ptt\n"}
        << QByteArrayList{"ChkVFO: 0\n",
                          "dump_caps:\n" + caps() + "RPRT 0\n",
                          "get_func: ?\n\nRPRT 0\n",
                          "set_func: ?\n\nRPRT 0\n",
                          "get_level: ?\nRAWSTR STRENGTH \nRPRT 0\n",
                          "set_level: ?\n\nRPRT 0\n",
                          Plus + "get_vfo:\nVFO: VFOA\nRPRT 0\n",
                          "get_ptt:\nPTT: 0\nRPRT 0\n"}
        << qint64(0);
}

void tst_RigctlTranscripts::clients()
{
    QFETCH(QByteArrayList, sent);
    QFETCH(QByteArrayList, expected);
    QFETCH(qint64, tunedTo);
    // Checked before the loop, which uses one index for both lists.
    QCOMPARE(sent.size(), expected.size());

    RawClient client(m_server->serverPort());
    QVERIFY(client.isConnected());
    // The next line goes out only when the previous answer has arrived in full. The read asks for
    // exactly the expected number of bytes, so a surplus byte spoils this comparison or the next
    // one, and a short answer fails here.
    for (qsizetype i = 0; i < sent.size(); ++i) {
        QVERIFY(client.send(sent[i]));
        QCOMPARE(client.read(expected[i].size()), expected[i]);
    }
    // Only a conversation that ends with q has the server close the connection; in the other rows
    // the client is still connected when the test ends.
    if (sent.last() == "q\n")
        QVERIFY(client.closedByServer());
    // Only the last tuning counts: a row that tunes to 145800000 and then 145801200 expects the
    // latter. The empty check is needed because last() must not be called on an empty list.
    QCOMPARE(m_radio->tunings.isEmpty() ? 0 : m_radio->tunings.last(), tunedTo);
}

// Lines as rigctld reads them: several commands on a line, the response forms, comments,
// and what follows something it does not know.
void tst_RigctlTranscripts::lines_data()
{
    // "expected" is everything the server writes before it closes, so one byte too many fails a
    // row as surely as one missing.
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("short commands glued") << QByteArray("fmv\n") << QByteArray("145000000\nFM\n15000\nVFOA\n");
    // The carriage return counts as a blank: two commands give two answers and no error for the
    // "\r".
    QTest::newRow("short commands with blanks") << QByteArray("f m\r\n") << QByteArray("145000000\nFM\n15000\n");
    QTest::newRow("a prefix for each command") << QByteArray("+f +m \n") << Plus;
    // The prefix is used up by f, so m falls back to the plain form without header or RPRT.
    QTest::newRow("a prefix for the first only")
        << QByteArray("+f m\n") << QByteArray("get_freq:\nFrequency: 145000000\nRPRT 0\nFM\n15000\n");
    // The prefix character replaces the line ends inside a record; the one after RPRT stays a real
    // line end, so a client can still read record by record.
    QTest::newRow("semicolons") << QByteArray(";f;m\n")
                                << QByteArray("get_freq:;Frequency: 145000000;RPRT 0\n"
                                              "get_mode:;Mode: FM;Passband: 15000;RPRT 0\n");
    QTest::newRow("bar, long command") << QByteArray("|\\get_powerstat\n")
                                       << QByteArray("get_powerstat:|Power Status: 1|RPRT 0\n");
    // A comma in front of a command is a response prefix; inside a number it is a decimal sign, as
    // the decimal comma row below shows.
    QTest::newRow("comma") << QByteArray(",f\n") << QByteArray("get_freq:,Frequency: 145000000,RPRT 0\n");
    // F takes exactly one argument, so the f after it is a command and is answered with the
    // frequency just set.
    QTest::newRow("a set, then a read on its line")
        << QByteArray("F 145500000 f\n") << QByteArray("RPRT 0\n145500000\n");
    QTest::newRow("long commands on one line")
        << QByteArray("\\get_freq \\get_mode\n") << QByteArray("145000000\nFM\n15000\n");
    // A line that is only a comment gets no answer, and "#" hides the m after it.
    QTest::newRow("comment") << QByteArray("# polled by a script\nf #m\n") << QByteArray("145000000\n");
    QTest::newRow("a prefix holds across the line end")
        << QByteArray("+\nf\n") << QByteArray("get_freq:\nFrequency: 145000000\nRPRT 0\n");
    // \chk_vfo takes on the labelled form but does not use the prefix up, so the f behind it is
    // still answered in full.
    QTest::newRow("checking VFO mode leaves the prefix for the next command")
        << QByteArray("+\\chk_vfo f\n") << QByteArray("ChkVFO: 0\nget_freq:\nFrequency: 145000000\nRPRT 0\n");
    // "?" stands in for both mode and passband: no second argument is awaited, and the f behind it
    // is served.
    QTest::newRow("the modes") << QByteArray("M ? f\n") << QByteArray("AM CW USB LSB FM WFM \nRPRT 0\n145000000\n");
    QTest::newRow("the modes, extended") << QByteArray("+M ?\n")
                                         << QByteArray("set_mode: ?\nAM CW USB LSB FM WFM \nRPRT 0\n");
    // The plain \get_vfo_list ends without RPRT, whereas "V ?" has one, being a form of a set
    // command.
    QTest::newRow("the VFOs") << QByteArray("V ?\n\\get_vfo_list\n+\\get_vfo_list\n")
                              << QByteArray("VFOA \nRPRT 0\nVFOA \nget_vfo_list:\nVFOs: VFOA \nRPRT 0\n");
    QTest::newRow("modes and passbands") << QByteArray("\\get_modes\n")
                                         << QByteArray("AM CW USB LSB FM WFM\nBandwidths:\n"
                                                       "\tAM\tNormal: 6.0000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                                                       "\tCW\tNormal: 2.8000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                                                       "\tUSB\tNormal: 2.8000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                                                       "\tLSB\tNormal: 2.8000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                                                       "\tFM\tNormal: 15.0000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                                                       "\tWFM\tNormal: 150.0000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n");
    // Together with the next row this shows that \chk_vfo changes the state of its connection: the
    // same command gives state(false) before it and state(true) after it.
    QTest::newRow("state, extended, before checking VFO mode")
        << QByteArray("+\\dump_state\n") << "dump_state:\n" + state(false) + "RPRT 0\n";
    QTest::newRow("state, extended, after checking VFO mode")
        << QByteArray("\\chk_vfo\n+\\dump_state\n") << "0\ndump_state:\n" + state(true) + "RPRT 0\n";
    // Unlike the plain \dump_state, the plain \dump_caps closes with RPRT.
    QTest::newRow("capabilities end in RPRT") << QByteArray("\\dump_caps\n") << caps() + "RPRT 0\n";
    // One error covers the whole line: the f right after "(" gets no answer, and reading resumes
    // at the next line.
    QTest::newRow("unknown: an error, the rest of its line unread")
        << QByteArray("(f\nf\n") << QByteArray("RPRT -1\n145000000\n");
    // Long commands need a blank between them. Glued together they are read as one unknown name
    // and give a single error.
    QTest::newRow("unknown long command") << QByteArray("\\get_freq\\get_mode\n") << QByteArray("RPRT -1\n");
    // VFOB is a known name the receiver lacks: -9, and the rest of the line is still served. The
    // next row's XYZ is no name at all: -1, and the f behind it is dropped.
    QTest::newRow("a VFO that is not there") << QByteArray("V VFOB f\n") << QByteArray("RPRT -9\n145000000\n");
    QTest::newRow("a VFO name no one knows: the rest of the line unread")
        << QByteArray("V XYZ f\nm\n") << QByteArray("RPRT -1\nFM\n15000\n");
    // An argument is not looked for beyond the line end. Otherwise F would swallow "+M" as its
    // frequency and the second error would never come.
    QTest::newRow("arguments missing at the line end")
        << QByteArray("F\n+M\n") << QByteArray("RPRT -1\nset_mode:\nRPRT -1\n");
    // AF and 0.5 are consumed although the level cannot be set. Left in the line, they would be
    // read as commands and the f would not be reached properly.
    QTest::newRow("what is not available takes its arguments")
        << QByteArray("L AF 0.5 f\n") << QByteArray("RPRT -11\n145000000\n");
    // The fraction is cut off, not rounded up: 145500000,5 reads back as 145500000.
    QTest::newRow("a decimal comma") << QByteArray("F 145500000,5\nf\n") << QByteArray("RPRT 0\n145500000\n");
    // The four answers below are laid out byte for byte as Hamlib 4.5's rigctld lays them out.
    QTest::newRow("the VFO's frequency, mode and more")
        << QByteArray("\\get_vfo_info VFOA\n\\get_vfo_info currVFO\n")
        << QByteArray("145000000\nFM\n15000\n0\n0\n145000000\nFM\n15000\n0\n0\n");
    // The argument is echoed on the header line, and MEM is accepted as a name while the radio is
    // in VFO mode, giving the same readings as VFOA.
    QTest::newRow("the VFO's frequency, mode and more, extended")
        << QByteArray("+\\get_vfo_info VFOA\n;\\get_vfo_info MEM\n")
        << QByteArray("get_vfo_info: VFOA\nFreq: 145000000\nMode: FM\nWidth: 15000\nSplit: 0\nSatMode: 0\nRPRT 0\n"
                      "get_vfo_info: MEM;Freq: 145000000;Mode: FM;Width: 15000;Split: 0;SatMode: 0;RPRT 0\n");
    QTest::newRow("the information of a VFO that is not there, or of none")
        << QByteArray("\\get_vfo_info VFOB\n\\get_vfo_info XYZ\n\\get_vfo_info\n")
        << QByteArray("RPRT -9\nRPRT -1\nRPRT -1\n");
    // rigctld ends the last line in RPRT's.
    QTest::newRow("a mode's passbands")
        << QByteArray("\\get_mode_bandwidths WFM\n\\get_mode_bandwidths CW\n")
        << QByteArray("Mode=WFM\nNormal=150000Hz\nNarrow=0Hz\nWide=0HzRPRT 0\n"
                      "Mode=CW\nNormal=2800Hz\nNarrow=0Hz\nWide=0HzRPRT 0\n");
    // The odd ending stays in the extended forms: no separator, neither line end nor ";", comes
    // between "Wide=0Hz" and RPRT.
    QTest::newRow("a mode's passbands, extended")
        << QByteArray("+\\get_mode_bandwidths AM\n;\\get_mode_bandwidths FM\n")
        << QByteArray("get_mode_bandwidths: AM\nMode=AM\nNormal=6000Hz\nNarrow=0Hz\nWide=0HzRPRT 0\n"
                      "get_mode_bandwidths: FM;Mode=FM\nNormal=15000Hz\nNarrow=0Hz\nWide=0HzRPRT 0\n");
    // RTTY is accepted as a mode name and gives success with no passband lines; a missing argument
    // is an error.
    QTest::newRow("the passbands of a mode the receiver has not")
        << QByteArray("\\get_mode_bandwidths RTTY\n\\get_mode_bandwidths\n") << QByteArray("RPRT 0\nRPRT -1\n");
    // 0xa is the line end character. The answer stays 0xa under ";" because a prefix shapes only
    // the one response and does not change the separator reported.
    QTest::newRow("the separator")
        << QByteArray("\\get_separator\n+\\get_separator\n;\\get_separator\n")
        << QByteArray("0xa\nRPRT 0\nget_separator:\nSeparator: 0xa\nRPRT 0\nget_separator:;Separator: 0xa\nRPRT 0\n");
    QTest::newRow("the settings") << QByteArray("\\dump_conf\n+\\dump_conf\n")
                                  << QByteArray("model: IC-R7000\nRPRT 0\ndump_conf:\nmodel: IC-R7000\nRPRT 0\n");
    // The m after q must stay unanswered, even though it arrived in the same line.
    QTest::newRow("quit answers, then closes") << QByteArray("f q m\n") << QByteArray("145000000\nRPRT 0\n");
}

void tst_RigctlTranscripts::lines()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, expected);

    RawClient client(m_server->serverPort());
    QVERIFY(client.send(sent));
    // Ending the sending side tells the server that no more commands will come. It answers what it
    // has and closes, which is what lets readToEnd() return.
    client.shutdownSending();
    QCOMPARE(client.readToEnd(), expected);
}

// The memory channels: what is answered, and which commands reach the radio.
void tst_RigctlTranscripts::memoryCommands_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("taken"); // the memory commands the radio took, in order
    // The enum travels through the table as an int and is cast back in the test. The rows map Ok
    // to RPRT 0, Refused to -9, TimedOut to -5 and Unavailable to -11.
    QTest::addColumn<int>("answer"); // what the radio says to each: a RadioBackend::Result
    QTest::addColumn<bool>("connected");

    using Result = RadioBackend::Result;
    // Rows name only what departs from the usual case, a connected radio that agrees to
    // everything.
    const auto row = [](const char* name, const char* sent, const char* expected, const QStringList& taken,
                        Result answer = Result::Ok, bool connected = true) {
        QTest::newRow(name) << QByteArray(sent) << QByteArray(expected) << taken << int(answer) << connected;
    };
    // Only the E shows up in "taken": reading the channel back sends the radio no memory command.
    row("a channel, then read back", "E 5\ne\n", "RPRT 0\n5\n", {"channel 5"});
    row("no channel selected yet", "e\n+e\n", "RPRT -11\nget_mem:\nRPRT -11\n", {});
    row("extended forms", "+E 7\n+e\n;e\n",
        "set_mem: 7\nRPRT 0\nget_mem:\nMemory#: 7\nRPRT 0\nget_mem:;Memory#: 7;RPRT 0\n", {"channel 7"});
    // "07" is decimal 7, and "9.5" gives 9 with the ".5" discarded, not left behind as another
    // command.
    row("channel numbers read as rigctld reads them", "E 07\ne\nE 9.5\ne\nE 99\n", "RPRT 0\n7\nRPRT 0\n9\nRPRT 0\n",
        {"channel 7", "channel 9", "channel 99"});
    // The closing e still answers -11, so none of the rejected numbers was kept as the selected
    // channel, and none reached the radio.
    row("no channel outside 1 to 99", "E 0\nE 100\nE -5\nE abc\nE ?\ne\n",
        "RPRT -1\nRPRT -1\nRPRT -1\nRPRT -1\nRPRT -1\nRPRT -11\n", {});
    row("memory mode and back", "V MEM\nv\n+v\nV VFOA\nv\n", "RPRT 0\nMEM\nget_vfo:\nVFO: MEM\nRPRT 0\nRPRT 0\nVFOA\n",
        {"memory mode", "VFO mode"});
    row("the VFO by its other name", "V MEM\nV VFO\nv\n", "RPRT 0\nRPRT 0\nVFOA\n", {"memory mode", "VFO mode"});
    // Every Hamlib client asks for VFO A as it opens.
    row("VFO A in VFO mode costs the radio nothing", "V VFOA\nV VFO\nV currVFO\nv\n", "RPRT 0\nRPRT 0\nRPRT 0\nVFOA\n",
        {});
    // Clearing twice reaches the radio twice; repeated operations are not merged, unlike a V VFOA
    // sent while already in VFO mode.
    row("write and clear", "G FROM_VFO\nG MCL\n+G MCL\n", "RPRT 0\nRPRT 0\nvfo_op: MCL\nRPRT 0\n",
        {"write", "clear", "clear"});
    row("the operations", "G ?\n+G ?\n", "FROM_VFO MCL \nRPRT 0\nvfo_op: ?\nFROM_VFO MCL \nRPRT 0\n", {});
    // TO_VFO and XCHG are known operations the receiver lacks, -11. Names are case sensitive, so
    // from_vfo is as unknown as nonsense, -1.
    row("operations the receiver has not, and none at all", "G TO_VFO\nG XCHG\nG from_vfo\nG nonsense\n",
        "RPRT -11\nRPRT -11\nRPRT -1\nRPRT -1\n", {});
    // e and v must wait until the command before them is confirmed; answered earlier, they would
    // give -11 and VFOA in place of 12 and MEM.
    row("a memory command holds the rest of its line", "E 12 e V MEM v\n", "RPRT 0\n12\nRPRT 0\nMEM\n",
        {"channel 12", "memory mode"});
    // A refusal leaves the server's view as it was: still no channel selected and still VFOA.
    row("refused by the radio", "E 5\ne\nV MEM\nv\nG FROM_VFO\n", "RPRT -9\nRPRT -11\nRPRT -9\nVFOA\nRPRT -9\n", {},
        Result::Refused);
    row("not confirmed in time", "G MCL\n", "RPRT -5\n", {}, Result::TimedOut);
    row("a radio without channels", "V MEM\nE 5\n", "RPRT -11\nRPRT -11\n", {}, Result::Unavailable);
    // The fake would answer Ok, so the -6 comes from the lost connection alone. V VFOA and v still
    // succeed, which lets a client open its session while the radio is off.
    row("no radio", "E 5\ne\nV MEM\nG MCL\nV VFOA\nv\n", "RPRT -6\nRPRT -6\nRPRT -6\nRPRT -6\nRPRT 0\nVFOA\n", {},
        Result::Ok, false);
}

void tst_RigctlTranscripts::memoryCommands()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, taken);
    QFETCH(int, answer);
    QFETCH(bool, connected);
    // Both settings must be in place before the client sends its first command.
    m_radio->memoryAnswer = RadioBackend::Result(answer);
    m_radio->connected = connected;

    RawClient client(m_server->serverPort());
    QVERIFY(client.send(sent));
    client.shutdownSending();
    QCOMPARE(client.readToEnd(), expected);
    // Compared after readToEnd(), when the server has finished with all of the client's commands,
    // so the list is complete.
    QCOMPARE(m_radio->commands, taken);
}

// The squelch and the signal strength, as the receiver's audio tells them.
void tst_RigctlTranscripts::audioReadings_data()
{
    QTest::addColumn<bool>("heard");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("strength") << true << QByteArray("l STRENGTH\n") << QByteArray("10\n");
    QTest::newRow("raw strength") << true << QByteArray("l RAWSTR\n") << QByteArray("234\n");
    QTest::newRow("strength, extended: no label, as rigctld")
        << true << QByteArray("+l STRENGTH\n") << QByteArray("get_level: STRENGTH\n10\nRPRT 0\n");
    QTest::newRow("squelch open") << true << QByteArray("\\get_dcd\n") << QByteArray("1\n");
    QTest::newRow("squelch, extended") << true << QByteArray("+\\get_dcd\n") << QByteArray("get_dcd:\nDCD: 1\nRPRT 0\n");
    QTest::newRow("a level the receiver has not") << true << QByteArray("l AF\n") << QByteArray("RPRT -11\n");
    // A reading that does not exist is reported as not available, not as 0, which a client would
    // take for a real strength.
    QTest::newRow("no input: no strength") << false << QByteArray("l STRENGTH\n") << QByteArray("RPRT -11\n");
    QTest::newRow("no input: no squelch") << false << QByteArray("\\get_dcd\n") << QByteArray("RPRT -11\n");
}

void tst_RigctlTranscripts::audioReadings()
{
    QFETCH(bool, heard);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, expected);
    // With "heard" false the fake keeps its initial state, for which the rows expect no strength
    // and no squelch. The two strengths differ, 10 and 234, so STRENGTH and RAWSTR cannot be mixed
    // up unnoticed.
    if (heard) {
        m_radio->squelch = true;
        m_radio->signal = RadioBackend::Strength{10, 234};
    }
    RawClient client(m_server->serverPort());
    QVERIFY(client.isConnected());
    QVERIFY(client.send(sent));
    // The sending side stays open here, so the read is bounded by the expected length and not by
    // the server closing.
    QCOMPARE(client.read(expected.size()), expected);
}

// The PC's scan: a VFO scan starts the list the listener chose, STOP ends it; what is answered,
// and which operations reach the scanner.
void tst_RigctlTranscripts::scanCommands_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<int>("answer"); // what the scanner says: a RadioBackend::Result

    using Result = RadioBackend::Result;
    // There is no "connected" column as in memoryCommands: the missing radio is played by the
    // scanner's own answer, NoRadio.
    const auto row = [](const char* name, const char* sent, const char* expected, const QStringList& taken,
                        Result answer = Result::Ok) {
        QTest::newRow(name) << QByteArray(sent) << QByteArray(expected) << taken << int(answer);
    };
    // Hamlib's network client sends "g STOP 0" and "g VFO 0" for rig_scan().
    row("start, then stop", "g VFO 0\ng STOP 0\n", "RPRT 0\nRPRT 0\n", {"start", "stop"});
    row("long name and extended form", "\\scan VFO 0\n+\\scan STOP 0\n", "RPRT 0\nscan: STOP 0\nRPRT 0\n",
        {"start", "stop"});
    // Both channel texts are accepted as numbers, and the ".5" is not left over as a command.
    row("the channel read as rigctld's scanf reads it", "g VFO 07\ng STOP 1.5\n", "RPRT 0\nRPRT 0\n", {"start", "stop"});
    // "?" needs no channel number. The list names VFO only, although STOP is accepted as well.
    row("the operations", "g ?\n+g ?\n", "VFO \nRPRT 0\nscan: ?\nVFO \nRPRT 0\n", {});
    // These are known scan types, hence -11 and not -1, and the empty "taken" shows that the
    // scanner is never asked.
    row("the radio's own scans stay on its front panel", "g MEM 0\ng PRIO 0\ng SLCT 1\n",
        "RPRT -11\nRPRT -11\nRPRT -11\n", {});
    row("no operation, a name in small letters, no channel number", "g nonsense 0\ng vfo 0\ng VFO x\n",
        "RPRT -1\nRPRT -1\nRPRT -1\n", {});
    // The channel is not taken from the next line: the f there is still answered as a command.
    row("the channel missing at the line end", "g VFO\nf\n", "RPRT -1\n145000000\n", {});
    row("no list chosen, or the scan cannot start", "g VFO 0\n", "RPRT -9\n", {}, Result::Refused);
    row("no radio", "g VFO 0\n", "RPRT -6\n", {}, Result::NoRadio);
    row("no scanner here", "g VFO 0\ng STOP 0\n", "RPRT -11\nRPRT -11\n", {}, Result::Unavailable);
}

void tst_RigctlTranscripts::scanCommands()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, taken);
    QFETCH(int, answer);
    m_radio->scanAnswer = RadioBackend::Result(answer);

    RawClient client(m_server->serverPort());
    QVERIFY(client.send(sent));
    client.shutdownSending();
    QCOMPARE(client.readToEnd(), expected);
    // Scan operations are recorded apart from the memory commands, in the order they were taken.
    QCOMPARE(m_radio->scans, taken);
}

QTEST_MAIN(tst_RigctlTranscripts)
#include "tst_RigctlTranscripts.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The rigctld command reader and the answers' text, without sockets.

#include "app/ServerOptions.h"
#include "server/RigctlCommand.h"
#include "server/RigctlText.h"

#include <QTest>

using namespace Rigctl;

namespace {

// What the reader makes of a line, one word per step: "get_freq", "+set_freq(145)" (the
// extended form; "<;>" with a separator of its own), "missing:set_mode", "unknown". After
// something unknown the rest of the line is dropped, as the server drops it.
QStringList steps(const QList<QByteArray>& lines)
{
    QStringList result;
    // Kept outside the loop over lines, so a prefix that ends one line still applies to the next:
    // the lines "+" and "f" give "+get_freq".
    Form form;
    for (const QByteArray& line : lines) {
        LineReader reader(line);
        for (Step step = reader.next(form); step.kind != Step::End; step = reader.next(form)) {
            if (step.kind == Step::Unknown) {
                result.append(QStringLiteral("unknown"));
                // Dropping the rest makes "0f" a single "unknown" with no get_freq after it.
                // Clearing the form keeps a prefix given before the unknown word from reaching the
                // next line.
                reader.skipRest();
                form = {};
                continue;
            }
            const Request& request = step.request;
            QString text = QString::fromLatin1(request.info->name);
            if (request.info->command == Command::Quit)
                text = QStringLiteral("quit");
            // A line feed as separator is what a plain "+" gives, so it is written as "+"; any
            // other separator is spelt out, as in "<;>".
            if (request.form.extended && request.form.separator == '\n')
                text.prepend(QLatin1Char('+'));
            else if (request.form.extended)
                text.prepend(QStringLiteral("<%1>").arg(QLatin1Char(request.form.separator)));
            // Put on after the form's mark, so it stands in front of it. Arguments that were read
            // are still listed: "S 0" gives "missing:set_split_vfo(0)".
            if (step.kind == Step::MissingArguments)
                text.prepend(QStringLiteral("missing:"));
            QStringList arguments;
            // Only the first argumentCount entries belong to the request.
            for (int i = 0; i < request.argumentCount; ++i)
                arguments.append(QString::fromLatin1(request.arguments[size_t(i)]));
            if (!arguments.isEmpty())
                text += QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
            result.append(text);
            // A command's answer uses its form up, except for the check of VFO mode.
            if (request.info->command != Command::ChkVfo)
                form = {};
        }
    }
    return result;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data, and runs it once for each
// row that one adds, so the names must stay matched.
class TestRigctlCommand : public QObject
{
    Q_OBJECT

private slots:
    void readsLines_data();
    void readsLines();
    void answerForms_data();
    void answerForms();
    void modeNames();
    void listenAddresses_data();
    void listenAddresses();
};

void TestRigctlCommand::readsLines_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QStringList>("expected");

    // The lines of a row go through one steps() call and so share their form; expected lists the
    // steps of all of them together.
    const auto row = [](const char* name, QList<QByteArray> lines, QStringList expected) {
        QTest::newRow(name) << lines << expected;
    };
    row("short read", {"f"}, {"get_freq"});
    row("long read", {"\\get_freq"}, {"get_freq"});
    row("set with blanks around", {"  F\t145500000  \r"}, {"set_freq(145500000)"});
    row("short commands glued", {"fmv"}, {"get_freq", "get_mode", "get_vfo"});
    row("short commands with blanks", {"f m v"}, {"get_freq", "get_mode", "get_vfo"});
    row("a prefix each", {"+f +m "}, {"+get_freq", "+get_mode"});
    row("a prefix for the first only", {"+f m"}, {"+get_freq", "get_mode"});
    row("long commands on a line", {"\\get_freq \\get_mode"}, {"get_freq", "get_mode"});
    // The name runs on through the second backslash, so the whole word is looked up as one name
    // and gives one "unknown".
    row("long commands glued", {"\\get_freq\\get_mode"}, {"unknown"});
    row("long command with arguments", {";\\set_mode FM 15000"}, {"<;>set_mode(FM,15000)"});
    // F takes only the 1. The 2 is then a command of its own, which takes the 3 and finds the line
    // at its end.
    row("words after a set are commands", {"F 1 2 3"}, {"set_freq(1)", "missing:power2mW(3)"});
    row("a set, then a read", {"F 145500000 f"}, {"set_freq(145500000)", "get_freq"});
    // rigctld reads one character after a command, whatever it is, before the argument.
    row("argument glued to its command", {"F145500000"}, {"set_freq(45500000)"});
    // The first blank is the one character read after the command, and the second is skipped as
    // padding, so no digit is lost.
    row("gpredict's padded frequency", {"F  145800000"}, {"set_freq(145800000)"});
    row("mode without passband", {"M USB"}, {"set_mode(USB)"});
    row("memory commands on a line", {"E 5 e G FROM_VFO"}, {"set_mem(5)", "get_mem", "vfo_op(FROM_VFO)"});
    // rigctl -m 2 sends its get_mem with a blank before the line end.
    row("rigctl's get_mem", {"e "}, {"get_mem"});
    row("asked for the operations, then a read", {"G ? e"}, {"vfo_op(?)", "get_mem"});
    // A "?" completes the arguments by itself; otherwise f would be taken as the passband.
    row("asked for the modes, then a read", {"M ? f"}, {"set_mode(?)", "get_freq"});
    row("asked for the levels", {"\\get_level ?"}, {"get_level(?)"});
    row("bar form", {"|\\chk_vfo"}, {"<|>chk_vfo"});
    row("comma form", {",f"}, {"<,>get_freq"});
    row("any punctuation is a separator", {"?f", "*f"}, {"<?>get_freq", "<*>get_freq"});
    row("the separator after a plus", {"+;f"}, {"<;>get_freq"});
    // The first plus selects the extended form, and the second, like other punctuation in that
    // place, replaces the line feed as separator.
    row("a plus after a plus is the separator", {"++f"}, {"<+>get_freq"});
    row("a prefix holds across the line end", {"+", "f"}, {"+get_freq"});
    row("a prefix holds across blanks", {"+ f"}, {"+get_freq"});
    row("checking VFO mode keeps the prefix", {"+\\chk_vfo f"}, {"+chk_vfo", "+get_freq"});
    row("comment", {"# f m"}, {});
    row("comment after a command", {"f #m"}, {"get_freq"});
    row("blank line", {" \r"}, {});
    row("quit", {"q", "Q"}, {"quit", "quit"});
    // The blank in the second literal also ends the hex escape; a digit directly after \x87 would
    // be read as part of it.
    row("byte codes programs send", {"\x8b", "\x87 1"}, {"get_dcd", "set_powerstat(1)"});
    // A is the command, O is the one character passed over after it, and S is left as the
    // argument.
    row("gpredict's satellite rising", {"AOS"}, {"set_trn(S)"});
    // The blank after b belongs to the text, and the final f is sent as morse instead of being
    // read as get_freq.
    row("morse takes the rest of the line", {"b CQ CQ f"}, {"send_morse( CQ CQ f)"});
    row("unknown letter", {"0f"}, {"unknown"});
    row("unknown punctuation", {"(f"}, {"unknown"});
    // Read as short commands: g is scan, e is passed over, and "t_freq" becomes its first
    // argument, with the next one missing.
    row("long name without backslash", {"get_freq"}, {"missing:scan(t_freq)"});
    row("blank after the backslash", {"\\ get_freq"}, {"unknown"});
    row("long name unknown", {"\\nonsense 1 2"}, {"unknown"});
    row("long name too long", {"\\get_freq_get_freq_get_freq_get_freq"}, {"unknown"});
    // The length is given because the first byte is zero, which would otherwise end the string and
    // leave an empty line.
    row("binary", {QByteArray("\x00\xff", 2)}, {"unknown"});
    row("set without value", {"F"}, {"missing:set_freq"});
    row("split without VFO", {"S 0"}, {"missing:set_split_vfo(0)"});
    // A prefix yields no step; it only changes the form, which waits for a command.
    row("prefix alone", {"+"}, {});
}

void TestRigctlCommand::readsLines()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QStringList, expected);
    QCOMPARE(steps(lines), expected);
}

void TestRigctlCommand::answerForms_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("read"); // the answer to a read of "1" and "2"
    QTest::addColumn<QByteArray>("failed"); // the answer to a time-out
    // In the plain form a read that succeeds gives bare values with no RPRT line; only a failure
    // is reported by one.
    QTest::newRow("plain") << QByteArray("m") << QByteArray("1\n2\n") << QByteArray("RPRT -5\n");
    // The extended form names the command first, labels each value and closes with RPRT even on
    // success. A failure keeps the name but has no values.
    QTest::newRow("plus") << QByteArray("+m") << QByteArray("get_mode:\nA: 1\nB: 2\nRPRT 0\n")
                          << QByteArray("get_mode:\nRPRT -5\n");
    // The separator replaces every line end but the last, and the command's argument is repeated
    // after its name.
    QTest::newRow("semicolon with argument") << QByteArray(";F 145") << QByteArray("set_freq: 145;A: 1;B: 2;RPRT 0\n")
                                             << QByteArray("set_freq: 145;RPRT -5\n");
    // A read that is not a plain read, as rigctld has it: its values, then RPRT 0.
    QTest::newRow("lock mode") << QByteArray("\\get_lock_mode") << QByteArray("1\n2\nRPRT 0\n")
                               << QByteArray("RPRT -5\n");
}

void TestRigctlCommand::answerForms()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, failed);
    Form form;
    LineReader reader(line);
    const Request request = reader.next(form).request;
    QByteArray out;
    // The labels A and B are made up, and reach the answer only in the extended form.
    appendValues(out, request, {{"A", "1"}, {"B", "2"}});
    QCOMPARE(out, read);
    // The append functions add to what is there, so the first answer has to go before the second
    // is compared.
    out.clear();
    appendStatus(out, request, TimedOut);
    QCOMPARE(out, failed);
}

void TestRigctlCommand::modeNames()
{
    for (TReceiverMode mode : {rmAM, rmFMW, rmFMN, rmSSB})
        QCOMPARE(modeFromName(modeName(mode)).value_or(rmPowerOff) == rmUSB ? rmSSB : mode, mode);
    QCOMPARE(modeFromName("LSB"), std::optional(rmLSB));
    QCOMPARE(modeFromName("CW"), std::optional(rmCW));
    // Names are matched in upper case and as a whole: neither "usb" nor a longer name ending in
    // USB is accepted.
    QCOMPARE(modeFromName("usb"), std::nullopt);
    QCOMPARE(modeFromName("PKTUSB"), std::nullopt);
}

void TestRigctlCommand::listenAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: refused
    QTest::addColumn<int>("port");
    QTest::newRow("bare port stays on loopback") << QStringLiteral("4532") << QStringLiteral("127.0.0.1") << 4532;
    QTest::newRow("any address") << QStringLiteral("0.0.0.0:4533") << QStringLiteral("0.0.0.0") << 4533;
    // The brackets set the colons of the address apart from the one before the port.
    QTest::newRow("IPv6 in brackets") << QStringLiteral("[::1]:4532") << QStringLiteral("::1") << 4532;
    QTest::newRow("any free port") << QStringLiteral("0") << QStringLiteral("127.0.0.1") << 0;
    // One more than 65535, the largest port, so it has to be refused and not wrapped round to 0.
    QTest::newRow("port too big") << QStringLiteral("65536") << QString() << 0;
    // Only numeric addresses are taken; a host name is refused even where it would mean loopback.
    QTest::newRow("host name") << QStringLiteral("localhost:4532") << QString() << 0;
    QTest::newRow("no port") << QStringLiteral("127.0.0.1:") << QString() << 0;
    QTest::newRow("words") << QStringLiteral("rigctld") << QString() << 0;
}

void TestRigctlCommand::listenAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(int, port);
    const auto parsed = parseListenAddress(text);
    // A refused text leaves nothing to dereference, so the row ends here and its port is not
    // looked at.
    if (address.isEmpty()) {
        QVERIFY(!parsed);
        return;
    }
    QVERIFY(parsed);
    QCOMPARE(parsed->address, QHostAddress(address));
    // QCOMPARE wants both sides of one type, and the column holds an int.
    QCOMPARE(int(parsed->port), port);
}

QTEST_MAIN(TestRigctlCommand)
#include "tst_RigctlCommand.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The rigctld command parser and the answers' text, without sockets.

#include "app/ServerOptions.h"
#include "server/RigctlCommand.h"
#include "server/RigctlText.h"

#include <QTest>

using namespace Rigctl;

class TestRigctlCommand : public QObject
{
    Q_OBJECT

private slots:
    void parsesLines_data();
    void parsesLines();
    void answerForms_data();
    void answerForms();
    void modeNames();
    void listenAddresses_data();
    void listenAddresses();
};

void TestRigctlCommand::parsesLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("command"); // -1: no request
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("error");

    const int none = -1;
    const auto cmd = [](Command c) { return int(c); };
    QTest::newRow("short read") << QByteArray("f") << cmd(Command::GetFreq) << QByteArrayList{} << char(0) << 0;
    QTest::newRow("long read") << QByteArray("\\get_freq") << cmd(Command::GetFreq) << QByteArrayList{} << char(0) << 0;
    QTest::newRow("set with blanks around")
        << QByteArray("  F\t145500000  \r") << cmd(Command::SetFreq) << QByteArrayList{"145500000"} << char(0) << 0;
    QTest::newRow("extra arguments dropped")
        << QByteArray("F 1 2 3") << cmd(Command::SetFreq) << QByteArrayList{"1"} << char(0) << 0;
    QTest::newRow("mode without passband")
        << QByteArray("M USB") << cmd(Command::SetMode) << QByteArrayList{"USB"} << char(0) << 0;
    QTest::newRow("plus form") << QByteArray("+f") << cmd(Command::GetFreq) << QByteArrayList{} << '\n' << 0;
    QTest::newRow("semicolon form, long")
        << QByteArray(";\\set_mode FM 15000") << cmd(Command::SetMode) << QByteArrayList{"FM", "15000"} << ';' << 0;
    QTest::newRow("bar form") << QByteArray("|\\chk_vfo") << cmd(Command::ChkVfo) << QByteArrayList{} << '|' << 0;
    QTest::newRow("blank line") << QByteArray(" \r") << none << QByteArrayList{} << char(0) << int(ParseError::Empty);
    QTest::newRow("prefix alone") << QByteArray("+") << none << QByteArrayList{} << char(0) << int(ParseError::Empty);
    QTest::newRow("unknown letter") << QByteArray("x") << none << QByteArrayList{} << char(0)
                                    << int(ParseError::UnknownCommand);
    QTest::newRow("letters glued") << QByteArray("fm") << none << QByteArrayList{} << char(0)
                                   << int(ParseError::UnknownCommand);
    QTest::newRow("long name without backslash")
        << QByteArray("get_freq") << none << QByteArrayList{} << char(0) << int(ParseError::UnknownCommand);
    QTest::newRow("short letter after backslash")
        << QByteArray("\\f") << none << QByteArrayList{} << char(0) << int(ParseError::UnknownCommand);
    QTest::newRow("binary") << QByteArray("\x00\xff", 2) << none << QByteArrayList{} << char(0)
                            << int(ParseError::UnknownCommand);
    QTest::newRow("set without value") << QByteArray("F") << none << QByteArrayList{} << char(0)
                                       << int(ParseError::MissingArguments);
    QTest::newRow("split without VFO") << QByteArray("S 0") << none << QByteArrayList{} << char(0)
                                       << int(ParseError::MissingArguments);
}

void TestRigctlCommand::parsesLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, command);
    QFETCH(QByteArrayList, arguments);
    QFETCH(char, separator);
    QFETCH(int, error);

    const ParseResult result = parse(line);
    if (command < 0) {
        QVERIFY(!result.request);
        QCOMPARE(int(result.error), error);
        return;
    }
    QVERIFY(result.request);
    QCOMPARE(int(result.request->command), command);
    QCOMPARE(result.request->arguments, arguments);
    QCOMPARE(result.request->separator, separator);
}

void TestRigctlCommand::answerForms_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("read"); // the answer to a read of "1" and "2"
    QTest::addColumn<QByteArray>("failed"); // the answer to a time-out
    QTest::newRow("plain") << QByteArray("m") << QByteArray("1\n2\n") << QByteArray("RPRT -5\n");
    QTest::newRow("plus") << QByteArray("+m") << QByteArray("get_mode:\nA: 1\nB: 2\nRPRT 0\n")
                          << QByteArray("get_mode:\nRPRT -5\n");
    QTest::newRow("semicolon with argument") << QByteArray(";F 145") << QByteArray("set_freq: 145;A: 1;B: 2;RPRT 0\n")
                                             << QByteArray("set_freq: 145;RPRT -5\n");
}

void TestRigctlCommand::answerForms()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, failed);
    const Request request = *parse(line).request;
    QCOMPARE(answer(request, {{"A", "1"}, {"B", "2"}}), read);
    QCOMPARE(status(request, TimedOut), failed);
}

void TestRigctlCommand::modeNames()
{
    for (TReceiverMode mode : {rmAM, rmFMW, rmFMN, rmSSB})
        QCOMPARE(modeFromName(modeName(mode)).value_or(rmPowerOff) == rmUSB ? rmSSB : mode, mode);
    QCOMPARE(modeFromName("LSB"), std::optional(rmLSB));
    QCOMPARE(modeFromName("CW"), std::optional(rmCW));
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
    QTest::newRow("IPv6 in brackets") << QStringLiteral("[::1]:4532") << QStringLiteral("::1") << 4532;
    QTest::newRow("any free port") << QStringLiteral("0") << QStringLiteral("127.0.0.1") << 0;
    QTest::newRow("port too big") << QStringLiteral("65536") << QString() << 0;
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
    if (address.isEmpty()) {
        QVERIFY(!parsed);
        return;
    }
    QVERIFY(parsed);
    QCOMPARE(parsed->address, QHostAddress(address));
    QCOMPARE(int(parsed->port), port);
}

QTEST_MAIN(TestRigctlCommand)
#include "tst_RigctlCommand.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The options for sharing the radio and for running without a window, as the command line
// hands them over.

#include "app/ServerOptions.h"

#include <QCommandLineParser>
#include <QTest>

#include <stdexcept>

// Runs argument lists through a QCommandLineParser set up by addServerOptions() and checks what
// readServerOptions() makes of them. Each test takes its rows from the _data method of the same
// name. A row ends in one of three ways: an empty optional, a value, or a std::invalid_argument
// whose text names the option at fault.
class tst_ServerOptions : public QObject
{
    Q_OBJECT

private slots:
    void ghzBand_data();
    void ghzBand();
    void web_data();
    void web();
};

void tst_ServerOptions::ghzBand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("expected"); // 1 on, 0 off, -1 not given, -2 refused
    QTest::newRow("not given: the stored setting") << QStringList{} << -1;
    QTest::newRow("on") << QStringList{"--ghz-band", "on"} << 1;
    QTest::newRow("off") << QStringList{"--ghz-band=off"} << 0;
    QTest::newRow("upper case") << QStringList{"--ghz-band", "ON"} << -2;
    QTest::newRow("a number") << QStringList{"--ghz-band", "1"} << -2;
    QTest::newRow("empty") << QStringList{"--ghz-band="} << -2;
}

void tst_ServerOptions::ghzBand()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, expected);
    QCommandLineParser parser;
    addServerOptions(parser);
    // parse() takes the first entry as the program's name, so one has to stand before the options.
    // It returns false for an option the parser does not know, so this also checks that
    // addServerOptions() declares them.
    QVERIFY(parser.parse(QStringList{QStringLiteral("vexar"), QStringLiteral("--headless")} + arguments));
    try {
        const ServerOptions options = readServerOptions(parser);
        // Reached only when nothing was thrown, so a row that expects a refusal fails here.
        QVERIFY(expected != -2);
        // With -1 the optional must be empty; 0 and 1 both need a value, so "off" stays distinct
        // from "not given".
        QCOMPARE(options.ghzBand.has_value(), expected >= 0);
        if (options.ghzBand)
            QCOMPARE(int(*options.ghzBand), expected);
    } catch (const std::invalid_argument& error) {
        QCOMPARE(expected, -2);
        QVERIFY2(QByteArray(error.what()).contains("--ghz-band"), error.what());
    }
}

void tst_ServerOptions::web_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("address"); // empty: not served; "refused": a usage error
    QTest::addColumn<int>("port");
    QTest::newRow("not given") << QStringList{} << QString() << 0;
    QTest::newRow("a bare port stays on this computer") << QStringList{"--web", "8470"} << "127.0.0.1" << 8470;
    // Port 0 is still a request to serve: the optional holds a value here, unlike in the row
    // without arguments.
    QTest::newRow("any free port") << QStringList{"--web", "0"} << "127.0.0.1" << 0;
    QTest::newRow("every address, written out") << QStringList{"--web=0.0.0.0:8470"} << "0.0.0.0" << 8470;
    // The brackets keep the colons of the address apart from the one before the port; they are not
    // part of the expected address.
    QTest::newRow("IPv6 loopback") << QStringList{"--web", "[::1]:8470"} << "::1" << 8470;
    // One more than 65535, the highest port 16 bits can hold.
    QTest::newRow("a port too big") << QStringList{"--web", "65536"} << "refused" << 0;
    QTest::newRow("a name, not an address") << QStringList{"--web", "localhost:8470"} << "refused" << 0;
    QTest::newRow("no port") << QStringList{"--web", "127.0.0.1:"} << "refused" << 0;
}

void tst_ServerOptions::web()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, address);
    QFETCH(int, port);
    QCommandLineParser parser;
    addServerOptions(parser);
    QVERIFY(parser.parse(QStringList{QStringLiteral("vexar")} + arguments));
    try {
        const ServerOptions options = readServerOptions(parser);
        QVERIFY(address != QLatin1String("refused"));
        QCOMPARE(options.web.has_value(), !address.isEmpty());
        if (options.web) {
            QCOMPARE(options.web->address, QHostAddress(address));
            QCOMPARE(int(options.web->port), port);
        }
    } catch (const std::invalid_argument& error) {
        // A row that expects an address or nothing fails here if its arguments are refused.
        QCOMPARE(address, QStringLiteral("refused"));
        QVERIFY2(QByteArray(error.what()).contains("--web"), error.what());
    }
}

QTEST_MAIN(tst_ServerOptions)
#include "tst_ServerOptions.moc"

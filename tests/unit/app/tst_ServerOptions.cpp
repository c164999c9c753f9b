// SPDX-License-Identifier: GPL-3.0-or-later
// The options for sharing the radio and for running without a window, as the command line
// hands them over.

#include "app/ServerOptions.h"

#include <QCommandLineParser>
#include <QTest>

#include <stdexcept>

class tst_ServerOptions : public QObject
{
    Q_OBJECT

private slots:
    void ghzBand_data();
    void ghzBand();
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
    QVERIFY(parser.parse(QStringList{QStringLiteral("vexar"), QStringLiteral("--headless")} + arguments));
    try {
        const ServerOptions options = readServerOptions(parser);
        QVERIFY(expected != -2);
        QCOMPARE(options.ghzBand.has_value(), expected >= 0);
        if (options.ghzBand)
            QCOMPARE(int(*options.ghzBand), expected);
    } catch (const std::invalid_argument& error) {
        QCOMPARE(expected, -2);
        QVERIFY2(QByteArray(error.what()).contains("--ghz-band"), error.what());
    }
}

QTEST_MAIN(tst_ServerOptions)
#include "tst_ServerOptions.moc"

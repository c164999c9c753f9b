// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequency/FrequencyText.h"

#include <QTest>

// Checks the two ways a frequency is written out: frequencyText in the display's grouped form,
// with the GHz switch as a second input, and megahertzText with a chosen number of decimals. Both
// cut off the digits they do not show instead of rounding them. The functions are called directly
// and share no state, so the rows are independent of one another.
class TestFrequencyText : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void megahertz_data();
    void megahertz();
};

void TestFrequencyText::formats_data()
{
    QTest::addColumn<qint32>("hertz");
    QTest::addColumn<bool>("ghz");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << false << "Zero Boss";
    // Exactly zero hertz gives this text whatever the switch says. 99 Hz, which also has no digit
    // to show, gives 0000.000.0 below.
    QTest::newRow("zero in the GHz band") << 0 << true << "Zero Boss";
    QTest::newRow("145.5 MHz") << 145500000 << false << "0145.500.0";
    // The switch puts a 1 in the thousands of megahertz: 0145 becomes 1145.
    QTest::newRow("GHz switch set") << 145500000 << true << "1145.500.0";
    QTest::newRow("10 and 1 Hz dropped, not rounded") << 145500099 << false << "0145.500.0";
    QTest::newRow("50 MHz") << 50000000 << false << "0050.000.0";
    QTest::newRow("29 MHz") << 29000000 << false << "0029.000.0";
    QTest::newRow("highest below 1 GHz") << 999999999 << false << "0999.999.9";
    QTest::newRow("10 MHz") << 10000000 << false << "0010.000.0";
    QTest::newRow("below 10 MHz filled with zeros") << 5000000 << false << "0005.000.0";
    QTest::newRow("100 Hz") << 100 << false << "0000.000.1";
    QTest::newRow("under 100 Hz") << 99 << false << "0000.000.0";
    // Without the switch the leading digit comes from the value itself.
    QTest::newRow("report with its own GHz digit") << 1234567800 << false << "1234.567.8";
    QTest::newRow("largest report") << 2147483647 << false << "2147.483.6";
    QTest::newRow("negative") << -5000000 << false << "-005.000.0";
    // The sign takes the place of the first digit, and the switch then changes nothing.
    QTest::newRow("negative with GHz switch") << -145500000 << true << "-145.500.0";
    // Written as a subtraction because 2147483648 does not fit an int. With four digits of
    // megahertz the sign comes in front, and the text is one character longer.
    QTest::newRow("most negative") << -2147483647 - 1 << false << "-2147.483.6";
}

void TestFrequencyText::formats()
{
    QFETCH(qint32, hertz);
    QFETCH(bool, ghz);
    QFETCH(QString, text);
    QCOMPARE(frequencyText(hertz, ghz), text);
}

// Lists, messages and CHIRP's files write a frequency in megahertz, each to its own decimals.
void TestFrequencyText::megahertz_data()
{
    QTest::addColumn<qint64>("hertz");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("to 100 Hz") << qint64(145'500'000) << 4 << "145.5000";
    QTest::newRow("digits below 100 Hz dropped, not rounded") << qint64(446'006'299) << 4 << "446.0062";
    // The fraction is 100 Hz of a megahertz, 000100; losing its zeros would give 25.1.
    QTest::newRow("small fraction kept with its zeros") << qint64(25'000'100) << 4 << "25.0001";
    QTest::newRow("GHz band") << qint64(1'296'200'000) << 4 << "1296.2000";
    QTest::newRow("to the hertz") << qint64(446'006'250) << 6 << "446.006250";
    QTest::newRow("below 1 MHz") << qint64(810'000) << 6 << "0.810000";
}

void TestFrequencyText::megahertz()
{
    QFETCH(qint64, hertz);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(megahertzText(hertz, decimals), text);
}

// No application object is made, as the tests only call functions and compare texts.
QTEST_APPLESS_MAIN(TestFrequencyText)
#include "tst_FrequencyText.moc"

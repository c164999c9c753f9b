// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequency/FrequencyInput.h"

#include <QTest>

// Runs typed texts through parseFrequencyInput and checks either the hertz it returns or the
// reason it gives for refusing. The accepted rows fix how a unit is chosen when none is typed, how
// points and commas are read and where rounding to 100 Hz sets in. The refused rows name a word of
// the expected error, and several stand one step past an accepted row, so the two tables are best
// changed together.
class TestFrequencyInput : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void TestFrequencyInput::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hertz");
    QTest::newRow("MHz with a point") << "433.92" << qint64(433'920'000);
    QTest::newRow("decimal comma") << "145,5" << qint64(145'500'000);
    // Two points mark the display's grouping of megahertz, kilohertz and hundreds of hertz: 118
    // MHz + 100 kHz + 0.
    QTest::newRow("the display's form") << "0118.100.0" << qint64(118'100'000);
    QTest::newRow("the display's form, GHz band") << "1145.500.0" << qint64(1'145'500'000);
    QTest::newRow("kHz suffix") << "27500k" << qint64(27'500'000);
    QTest::newRow("unit after a space") << "162.55 MHz" << qint64(162'550'000);
    QTest::newRow("GHz suffix") << "1.2G" << qint64(1'200'000'000);
    QTest::newRow("plain hertz") << "144300000" << qint64(144'300'000);
    QTest::newRow("whole MHz below 10,000") << "145" << qint64(145'000'000);
    // Without a unit or a point, a whole number up to 9999 is megahertz; from 10000 on it is
    // hertz, as the next row shows.
    QTest::newRow("9999 is still MHz") << "9999" << qint64(9'999'000'000);
    QTest::newRow("10000 is hertz") << "10000" << qint64(10'000);
    // The value decides, not the count of digits: six digits here, but still 145.
    QTest::newRow("leading zeros do not make hertz") << "000145" << qint64(145'000'000);
    QTest::newRow("point at the end") << "145." << qint64(145'000'000);
    QTest::newRow("point at the start") << ".5" << qint64(500'000);
    QTest::newRow("unit in any case") << "27.5mhz" << qint64(27'500'000);
    QTest::newRow("kHz spelled out") << "27500 kHz" << qint64(27'500'000);
    QTest::newRow("hertz spelled out") << "145500000 Hz" << qint64(145'500'000);
    // A typed unit overrides the 10,000 rule; a bare 100 would be 100 MHz.
    QTest::newRow("hertz unit on a small number") << "100 Hz" << qint64(100);
    // The text is exact to the hertz, 145,500,051, and is then rounded to the 100 Hz step above.
    QTest::newRow("down to the hertz, then to the nearest step") << "145.500051" << qint64(145'500'100);
    // A seventh decimal is finer than a hertz, but a zero there loses nothing and is let through.
    QTest::newRow("zeros past the hertz") << "145.5000510" << qint64(145'500'100);
    QTest::newRow("spaces around") << "  433.92  " << qint64(433'920'000);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("the largest") << "100G" << qint64(100'000'000'000);
}

void TestFrequencyInput::accepted()
{
    QFETCH(QString, text);
    QFETCH(qint64, hertz);
    const FrequencyInput input = parseFrequencyInput(text);
    // Checked first, so that a refused text fails with the parser's own reason instead of a wrong
    // number.
    QVERIFY2(input.ok(), qPrintable(input.error));
    QCOMPARE(input.hertz, hertz);
}

void TestFrequencyInput::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // a word the reason must contain
    QTest::newRow("empty") << ""
                           << "Type";
    QTest::newRow("blank") << "   "
                           << "Type";
    QTest::newRow("negative") << "-145.5"
                              << "negative";
    QTest::newRow("negative with a space") << "- 5"
                                           << "negative";
    QTest::newRow("two decimal points") << "145.5.5"
                                        << "decimal points";
    // The comma is a decimal point, as in "145,5", and never a thousands separator, so this text
    // has two.
    QTest::newRow("point and comma") << "1,234.5"
                                     << "decimal points";
    QTest::newRow("letters only") << "abc"
                                  << "Not a frequency";
    QTest::newRow("letters inside") << "14a5"
                                    << "Not a frequency";
    QTest::newRow("exponent") << "1e6"
                              << "Not a frequency";
    QTest::newRow("space inside the number") << "145 500"
                                             << "Not a frequency";
    QTest::newRow("a point alone") << "."
                                   << "no digits";
    QTest::newRow("a unit alone") << "MHz"
                                  << "Not a frequency";
    QTest::newRow("unknown unit") << "145.5 MHZZ"
                                  << "Unknown unit";
    QTest::newRow("plus sign") << "+145"
                               << "Not a frequency";
    // The seventh decimal of a megahertz is 0.1 Hz. It is not zero, so the text is refused rather
    // than rounded.
    QTest::newRow("finer than a hertz") << "145.5000001"
                                        << "Finer than 1 Hz";
    // The display's form is in megahertz already, so another unit contradicts it.
    QTest::newRow("display form in kHz") << "0118.100.0 kHz"
                                         << "MHz";
    // One hertz above the largest accepted value, 100 GHz.
    QTest::newRow("past the largest") << "100.000000001G"
                                      << "Too large";
    // More digits than a qint64 holds; the parser must report this, not wrap around.
    QTest::newRow("huge") << "99999999999999999999999999"
                          << "Too large";
    // The number alone fits a qint64, but times 1,000,000,000 it is about 10^20, past the limit of
    // about 9.2 x 10^18.
    QTest::newRow("huge in GHz") << "99999999999G"
                                 << "Too large";
}

void TestFrequencyInput::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const FrequencyInput input = parseFrequencyInput(text);
    QVERIFY(!input.ok());
    // Looks for the word in any case, so the rest of the message can be reworded without breaking
    // the test.
    QVERIFY2(input.error.contains(reason, Qt::CaseInsensitive), qPrintable(input.error));
}

QTEST_MAIN(TestFrequencyInput)
#include "tst_FrequencyInput.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelFrequency.h"
#include "memory/ChannelMode.h"

#include <QTest>

// Checks how typed text becomes a channel's frequency or mode, and how both are written back. The
// frequency tests run parseChannelFrequency() over accepted and refused texts, and send each
// accepted value through channelFrequencyText() and back. The mode tests do the same with
// channelModeFromText() and channelModeName(). The tests share no state, so their order does not
// matter; each data method supplies the rows for the method of the same name.
class tst_ChannelFrequency : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void shownInTheDisplaysForm();
    void modes_data();
    void modes();
};

void tst_ChannelFrequency::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hertz");

    QTest::newRow("MHz with a point") << "145.5" << qint64(145'500'000);
    QTest::newRow("kHz") << "433920k" << qint64(433'920'000);
    // The points only group the digits here: four for MHz, three for kHz and one for 100 Hz, so
    // 0145.500.0 is 145.5 MHz.
    QTest::newRow("the display's form") << "0145.500.0" << qint64(145'500'000);
    QTest::newRow("plain hertz") << "144300000" << qint64(144'300'000);
    QTest::newRow("decimal comma and unit") << "118,1 MHz" << qint64(118'100'000);
    // 145.51234 MHz is 145512340 Hz, and the last 40 Hz are lost because a channel counts in steps
    // of 100 Hz.
    QTest::newRow("digits below 100 Hz dropped") << "145.51234" << qint64(145'512'300);
    QTest::newRow("lowest") << "25" << qint64(25'000'000);
    QTest::newRow("highest") << "999.9998" << qint64(999'999'800);
    QTest::newRow("just under the highest, to the nearest 100 Hz") << "999999849" << qint64(999'999'800);
    // The nearest 100 Hz would be 1000000000, which is beyond what a channel holds, so the result
    // stays on 999999900.
    QTest::newRow("the top, held on the top step") << "999999999" << qint64(999'999'900);
}

void tst_ChannelFrequency::accepted()
{
    QFETCH(QString, text);
    QFETCH(qint64, hertz);

    const ChannelFrequency typed = parseChannelFrequency(text);
    QVERIFY2(typed.ok(), qPrintable(typed.error));
    QCOMPARE(typed.hertz, hertz);
    // Its own text reads back as the same frequency.
    QCOMPARE(parseChannelFrequency(channelFrequencyText(hertz)).hertz, hertz);
}

void tst_ChannelFrequency::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // words the reason must contain

    QTest::newRow("empty") << ""
                           << "Type";
    QTest::newRow("not a frequency") << "tower"
                                     << "Not a frequency";
    QTest::newRow("negative") << "-145"
                              << "negative";
    // This is 24999900 Hz, a single 100 Hz step below the lowest frequency accepted above.
    QTest::newRow("below 25 MHz") << "24.9999"
                                  << "Outside";
    QTest::newRow("just above the band") << "1000"
                                         << "Outside";
    QTest::newRow("between the bands") << "1010"
                                       << "Outside";
    // 1296 MHz must be refused for a reason of its own, the band switch, and not as a frequency
    // outside the bands like 1010 or 2400.
    QTest::newRow("GHz band") << "1296"
                              << "band switch";
    QTest::newRow("GHz band in the display's form") << "1145.500.0"
                                                    << "band switch";
    QTest::newRow("above both bands") << "2400"
                                      << "Outside";
    QTest::newRow("far too large") << "100000000000000"
                                   << "Too large";
}

void tst_ChannelFrequency::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);

    const ChannelFrequency typed = parseChannelFrequency(text);
    QVERIFY(!typed.ok());
    QVERIFY2(typed.error.contains(reason), qPrintable(typed.error));
    // A refusal carries zero hertz, so no half-parsed number is left beside the error.
    QCOMPARE(typed.hertz, 0);
}

void tst_ChannelFrequency::shownInTheDisplaysForm()
{
    QCOMPARE(channelFrequencyText(145'500'000), QStringLiteral("0145.500.0"));
    QCOMPARE(channelFrequencyText(25'000'000), QStringLiteral("0025.000.0"));
    QCOMPARE(channelFrequencyText(999'999'800), QStringLiteral("0999.999.8"));
    // checkChannelFrequency() takes hertz directly and refuses the GHz band just as the typed form
    // does.
    QCOMPARE(checkChannelFrequency(433'920'000).hertz, qint64(433'920'000));
    QVERIFY(!checkChannelFrequency(1'296'000'000).ok());
}

// The mode travels as an int so that -1 can stand for a refusal in the same column.
void tst_ChannelFrequency::modes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode"); // -1: refused

    QTest::newRow("AM") << "AM" << int(rmAM);
    QTest::newRow("FMW") << "fmw" << int(rmFMW);
    // Outer blanks, doubled inner blanks and letter case make no difference to the mode read.
    QTest::newRow("FM wide") << " FM  wide " << int(rmFMW);
    QTest::newRow("FMN") << "FMN" << int(rmFMN);
    QTest::newRow("FM narrow") << "fm narrow" << int(rmFMN);
    QTest::newRow("SSB") << "Ssb" << int(rmSSB);
    // FM alone could mean wide or narrow, so it is refused and not settled by a default.
    QTest::newRow("plain FM is neither") << "FM" << -1;
    QTest::newRow("LSB is no channel mode") << "LSB" << -1;
    QTest::newRow("CW is no channel mode") << "CW" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_ChannelFrequency::modes()
{
    QFETCH(QString, text);
    QFETCH(int, mode);

    const std::optional<TReceiverMode> read = channelModeFromText(text);
    QCOMPARE(read ? int(*read) : -1, mode);
    // The name given for a mode must read back as that mode; refused texts have nothing to send
    // back.
    if (read)
        QCOMPARE(channelModeFromText(channelModeName(*read)), read);
    QCOMPARE(channelModeNames(), (QStringList{"AM", "FMW", "FMN", "SSB"}));
}

QTEST_MAIN(tst_ChannelFrequency)
#include "tst_ChannelFrequency.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Ranges as the listener writes them: the channels they give, and one clear message for each
// thing that makes a range no range.

#include "scan/ScanRange.h"

#include <QTest>

// Lets the optional mode travel through QVariant, which carries the table's columns. It has to
// stand outside any namespace and before the first use as a column type. An empty optional means
// that the range names no mode.
Q_DECLARE_METATYPE(std::optional<TReceiverMode>)

class TestScanRange : public QObject
{
    Q_OBJECT

private slots:
    void channels_data();
    void channels();
    void refused_data();
    void refused();
};

// Long ranges are pinned by their count, first three channels and last one instead of being
// spelled out. The count includes both ends when the stop falls on a step.
void TestScanRange::channels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QList<qint64>>("firstThree");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<std::optional<TReceiverMode>>("mode");

    // 19 MHz in steps of 25 kHz is 760 steps, so 761 channels.
    QTest::newRow("airband at 25 kHz") << "118-137:25k:AM" << qsizetype(761)
                                       << QList<qint64>{118'000'000, 118'025'000, 118'050'000} << qint64(137'000'000)
                                       << std::optional<TReceiverMode>(rmAM);
    // A third of 25 kHz, each channel on the receiver's 100 Hz grid, none drifting.
    QTest::newRow("airband at 8.33 kHz") << "118-118.05:8.33k:AM" << qsizetype(7)
                                         << QList<qint64>{118'000'000, 118'008'300, 118'016'700}
                                         << qint64(118'050'000) << std::optional<TReceiverMode>(rmAM);
    QTest::newRow("two metres narrow FM") << "145.0-145.5:12.5k:FMN" << qsizetype(41)
                                          << QList<qint64>{145'000'000, 145'012'500, 145'025'000}
                                          << qint64(145'500'000) << std::optional<TReceiverMode>(rmFMN);
    // The same kind of bare number is read differently by place: the ends as MHz, the step as kHz.
    QTest::newRow("no mode, bare step in kHz") << "145-145.1:50" << qsizetype(3)
                                               << QList<qint64>{145'000'000, 145'050'000, 145'100'000}
                                               << qint64(145'100'000) << std::optional<TReceiverMode>();
    // Here the bare ends are hertz: 300 Hz in steps of 100 is 3 steps and 4 channels. The mode is
    // accepted in lower case.
    QTest::newRow("hertz and the smallest step") << "145000000-145000300:100Hz:fmn" << qsizetype(4)
                                                 << QList<qint64>{145'000'000, 145'000'100, 145'000'200}
                                                 << qint64(145'000'300) << std::optional<TReceiverMode>(rmFMN);
    // Ends in the wrong order are put right, not refused, and the channels still ascend.
    QTest::newRow("ends swapped") << "145.1-145:50k" << qsizetype(3)
                                  << QList<qint64>{145'000'000, 145'050'000, 145'100'000} << qint64(145'100'000)
                                  << std::optional<TReceiverMode>();
    // Two whole steps of 50 kHz fit into 120 kHz, so the last channel is 145.1 MHz; the stop
    // itself is not added.
    QTest::newRow("stop between steps") << "145-145.12:50k" << qsizetype(3)
                                        << QList<qint64>{145'000'000, 145'050'000, 145'100'000}
                                        << qint64(145'100'000) << std::optional<TReceiverMode>();
    QTest::newRow("the GHz band") << "1296-1296.2:100k:SSB" << qsizetype(3)
                                  << QList<qint64>{1'296'000'000, 1'296'100'000, 1'296'200'000}
                                  << qint64(1'296'200'000) << std::optional<TReceiverMode>(rmSSB);
}

void TestScanRange::channels()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, count);
    QFETCH(QList<qint64>, firstThree);
    QFETCH(qint64, last);
    QFETCH(std::optional<TReceiverMode>, mode);

    // The check by form and the full parse have to agree: whatever parses here must also be
    // recognised as a range.
    QVERIFY(ScanRange::looksLikeRange(text));
    QString problem;
    const std::optional<ScanRange> range = ScanRange::parse(text, &problem);
    QVERIFY2(range, qPrintable(problem));
    const QList<ScanChannel> channels = range->channels();
    // QCOMPARE returns on failure, so at() and last() below work on a list of known size. The rows
    // have to expect at least three channels, as firstThree is read in full.
    QCOMPARE(channels.size(), count);
    for (qsizetype i = 0; i < firstThree.size(); ++i)
        QCOMPARE(channels.at(i).hertz, firstThree.at(i));
    QCOMPARE(channels.last().hertz, last);
    for (const ScanChannel& channel : channels) {
        QCOMPARE(channel.mode, mode);
        // The 8.33 kHz row is the one that puts this to the test. A third of 25 kHz gives 8'333.3
        // Hz, rounded to 8'300, then 16'666.7, rounded to 16'700, and the sixth step lands exactly
        // on 50'000. Adding 8'330 Hz six times would end at 49'980 instead.
        QCOMPARE(channel.hertz % 100, 0);
    }
}

// One row for each way a range can fail: its form, its ends, its step, its mode or its size. The
// messages are compared word for word, with the listener's own text quoted in them.
void TestScanRange::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");

    // A missing step is refused; no default is put in its place.
    QTest::newRow("no step") << "118-137"
                             << "'118-137' is no range: write START-STOP:STEP[:MODE], as 118-137:25k:AM";
    QTest::newRow("one end") << "118:25k" << "'118:25k' is no range: write START-STOP:STEP[:MODE], as 118-137:25k:AM";
    // 30 MHz is inside the lower band, but the start at 20 is below it, and one end outside is
    // enough.
    QTest::newRow("below the bands") << "20-30:25k"
                                     << "The range 20-30:25k is not within one band: Outside the bands 25-1000, "
                                        "1025-2000 MHz";
    // Both ends are inside a band, yet 1000 to 1025 MHz between them is not. Checking the ends one
    // by one would let this range through.
    QTest::newRow("across the gap") << "990-1030:25k"
                                    << "The range 990-1030:25k is not within one band: Outside the bands 25-1000, "
                                       "1025-2000 MHz";
    QTest::newRow("step below 100 Hz") << "145-146:50Hz"
                                       << "The step 50Hz is too small: at least 100 Hz, the receiver's own step";
    QTest::newRow("step without a number") << "145-146:fast"
                                           << "'fast' is no step: write it with its unit, as 25k, 12.5k or 100Hz";
    QTest::newRow("unknown mode") << "145-146:25k:WFM" << "'WFM' is no mode: AM, FMW, FMN, SSB, CW, LSB or USB";
    // The message names the end that failed as well as the whole range.
    QTest::newRow("a frequency that is none") << "abc-146:25k"
                                              << "'abc' in the range abc-146:25k: Not a frequency: digits, then a unit";
    // 974 MHz in steps of 100 Hz would be 9'740'001 channels, over the limit of 1'000'000.
    QTest::newRow("too many channels") << "25-999:100Hz"
                                       << "The range 25-999:100Hz has more than 1000000 channels: take a larger step "
                                          "or a smaller range";
}

void TestScanRange::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);

    QString said;
    // said starts empty, so the text compared below can only come from this call.
    QCOMPARE(ScanRange::parse(text, &said), std::nullopt);
    QCOMPARE(said, problem);
}

QTEST_GUILESS_MAIN(TestScanRange)
#include "tst_ScanRange.moc"

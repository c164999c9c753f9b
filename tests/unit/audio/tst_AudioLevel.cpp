// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/BlockLevels.h"
#include "audio/SampleHistory.h"
#include "audio/SignalStrength.h"

#include <QTest>

#include <cmath>
#include <numbers>

// Feeds made-up samples and levels to the parts that measure sound, and compares the results with
// figures worked out by hand. BlockLevels turns a stream into one level per block, SignalStrength
// turns a level into a strength, and SampleHistory keeps the last samples. Both BlockLevels and
// SampleHistory count positions in samples from the start of the stream, and the tests rely on
// that count going on across calls.
class tst_AudioLevel : public QObject
{
    Q_OBJECT

private slots:
    void blockLevels_data();
    void blockLevels();
    void blocksComeWhateverTheSplit();
    void strength_data();
    void strength();
    void historyKeepsTheLatest();
    void historyTakesBlocksOfAnySize();
};

void tst_AudioLevel::blockLevels_data()
{
    QTest::addColumn<double>("amplitude"); // of a 1 kHz sine, full scale 1
    QTest::addColumn<double>("levelDb");
    QTest::newRow("full-scale sine") << 1.0 << 0.0;
    // A tenth of the amplitude is 20 * log10(0.1) = -20 dB, counted from the full-scale sine,
    // which reads 0.
    QTest::newRow("-20 dBFS sine") << 0.1 << -20.0;
    QTest::newRow("-60 dBFS sine") << 0.001 << -60.0;
    QTest::newRow("silence reads the floor") << 0.0 << BlockLevels::FloorDb;
}

void tst_AudioLevel::blockLevels()
{
    QFETCH(double, amplitude);
    QFETCH(double, levelDb);
    const double expected = levelDb;
    QList<qint16> samples(BlockLevels::BlockSamples * 3);
    // At 48000 samples a second, 1 kHz repeats every 48 samples. The quietest sine peaks at
    // 32.767, rounded to 33, which moves the level by less than the 0.1 dB allowed below.
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qint16(std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * 1000 * i / 48000.0)));
    BlockLevels levels;
    QList<double> seen;
    levels.feed(samples.constData(), samples.size(), [&seen](double db, qint64) { seen.append(db); });
    QCOMPARE(seen.size(), 3);
    for (double db : seen)
        QVERIFY2(qAbs(db - expected) < 0.1, qPrintable(QString::number(db)));
}

void tst_AudioLevel::blocksComeWhateverTheSplit()
{
    // Two whole blocks and 7 samples over: the rest must bring no third call, yet samplesTaken()
    // counts it.
    const QList<qint16> samples(BlockLevels::BlockSamples * 2 + 7, qint16(1000));
    BlockLevels levels;
    QList<qint64> ends;
    for (qsizetype i = 0; i < samples.size(); i += 101) {
        // The last piece is shorter than 101 samples; without the minimum, feed() would read past
        // the end of the list.
        levels.feed(samples.constData() + i, std::min<qsizetype>(101, samples.size() - i),
                    [&ends](double, qint64 end) { ends.append(end); });
    }
    QCOMPARE(ends, (QList<qint64>{BlockLevels::BlockSamples, 2 * BlockLevels::BlockSamples}));
    QCOMPARE(levels.samplesTaken(), samples.size());
}

void tst_AudioLevel::strength_data()
{
    QTest::addColumn<double>("levelDb");
    QTest::addColumn<double>("s9Db");
    QTest::addColumn<int>("strength");
    QTest::addColumn<int>("raw");
    // The strength is the level less the S9 level. The raw value ignores S9 and runs evenly from 0
    // at the floor of -120 dB to 255 at 0 dB: -20 dB gives 100 / 120 * 255 = 212.5, rounded to
    // 213.
    QTest::newRow("at S9") << -20.0 << -20.0 << 0 << 213;
    QTest::newRow("S9 + 10 dB") << -10.0 << -20.0 << 10 << 234;
    QTest::newRow("noise far below") << -70.0 << -20.0 << -50 << 106;
    QTest::newRow("full scale") << 0.0 << -20.0 << 20 << 255;
    QTest::newRow("silence") << BlockLevels::FloorDb << -20.0 << -100 << 0;
    QTest::newRow("another calibration") << -30.0 << -35.0 << 5 << 191;
}

void tst_AudioLevel::strength()
{
    QFETCH(double, levelDb);
    QFETCH(double, s9Db);
    QTEST(SignalStrength::strengthDb(levelDb, s9Db), "strength");
    QTEST(SignalStrength::rawStrength(levelDb), "raw");
}

void tst_AudioLevel::historyKeepsTheLatest()
{
    SampleHistory history(4);
    const qint16 samples[] = {1, 2, 3, 4, 5, 6};
    history.append(samples, 3);
    QCOMPARE(history.since(0), (QList<qint16>{1, 2, 3}));
    history.append(samples + 3, 3);
    QCOMPARE(history.end(), 6);
    // Six samples went into room for four, so positions 0 and 1 are gone. Asking from 0 then
    // starts at position 2, with the sample 3.
    QCOMPARE(history.begin(), 2);
    QCOMPARE(history.since(0), (QList<qint16>{3, 4, 5, 6}));
    QCOMPARE(history.since(4), (QList<qint16>{5, 6}));
    QCOMPARE(history.since(6), QList<qint16>{});
    history.clear();
    QCOMPARE(history.since(0), QList<qint16>{});
}

// A block that wraps round the end, and one longer than the whole history.
void tst_AudioLevel::historyTakesBlocksOfAnySize()
{
    SampleHistory history(5);
    const qint16 samples[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    history.append(samples, 4);
    history.append(samples + 4, 3);
    QCOMPARE(history.since(0), (QList<qint16>{3, 4, 5, 6, 7}));
    history.append(samples, 12);
    QCOMPARE(history.end(), 19);
    QCOMPARE(history.begin(), 14);
    QCOMPARE(history.since(0), (QList<qint16>{8, 9, 10, 11, 12}));
    history.append(samples, 1);
    // The 12 of the long block sits at position 18 and the new 1 at 19, so appending still joins
    // on correctly after a block that replaced everything.
    QCOMPARE(history.since(18), (QList<qint16>{12, 1}));
}

QTEST_GUILESS_MAIN(tst_AudioLevel)
#include "tst_AudioLevel.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The capture's work on the sound server's thread: what it tells the owner's thread, and the
// samples it keeps for it, fed from a thread of the test's own as libpulse's would.

#include "audio/CaptureFeed.h"

#include <QMutex>
#include <QTest>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// A ramp: each sample tells its own position, so a gap or a repeat shows.
constexpr int RampPeriod = 20000;
constexpr int FragmentSamples = 480;

qint16 rampAt(qint64 position)
{
    return qint16(position % RampPeriod);
}

struct Heard : CaptureFeed::Listener
{
    void squelchChanged(bool open, qint64 position) override
    {
        QMutexLocker locker(&lock);
        squelch.append({open, position});
    }
    void levelMeasured(double) override { ++levels; }
    void samplesWaiting() override { ++waiting; }

    QMutex lock;
    QList<std::pair<bool, qint64>> squelch;
    std::atomic<int> levels = 0;
    std::atomic<int> waiting = 0;
};

void feedTone(CaptureFeed& feed, Heard& heard, int fragments, double amplitude)
{
    QList<qint16> fragment(FragmentSamples);
    for (int i = 0; i < fragments; ++i) {
        for (int j = 0; j < FragmentSamples; ++j)
            fragment[j] = qint16(amplitude * 32767.0 * std::sin(2 * M_PI * 1000.0 * j / 48000.0));
        feed.take(fragment.constData(), fragment.size(), heard);
    }
}

} // namespace

class tst_CaptureFeed : public QObject
{
    Q_OBJECT

private slots:
    void lentSamplesRunOnFromTheHeld_data();
    void lentSamplesRunOnFromTheHeld();
    void squelchAndLevelAreToldOnlyWhenDue();
};

void tst_CaptureFeed::lentSamplesRunOnFromTheHeld_data()
{
    QTest::addColumn<qint64>("joinAt");
    QTest::addColumn<qint64>("preRoll");
    QTest::newRow("following from the start") << qint64(0) << qint64(0);
    QTest::newRow("joining mid-stream, with a pre-roll") << qint64(40000) << qint64(24000);
    QTest::newRow("a pre-roll older than the history holds") << qint64(40000) << qint64(1000000);
}

// The owner's thread takes what waits only now and then, as a busy event loop would: what it
// holds and what it is then given are every sample from the pre-roll on, once each, in order.
void tst_CaptureFeed::lentSamplesRunOnFromTheHeld()
{
    QFETCH(qint64, joinAt);
    QFETCH(qint64, preRoll);
    constexpr int Fragments = 200;
    CaptureFeed feed;
    // The ramp reads about -6 dBFS: the squelch stays shut, and what is lent runs on unchecked.
    feed.setSquelch({0.0, -3.0, 500});
    Heard heard;
    if (joinAt == 0)
        feed.follow(true);
    std::atomic<bool> done = false;
    std::thread feeder([&] {
        QList<qint16> fragment(FragmentSamples);
        for (int i = 0; i < Fragments; ++i) {
            for (int j = 0; j < FragmentSamples; ++j)
                fragment[j] = rampAt(qint64(i) * FragmentSamples + j);
            feed.take(fragment.constData(), fragment.size(), heard);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        done = true;
    });
    QList<qint16> got;
    qint64 from = 0;
    if (joinAt > 0) {
        while (feed.samplesTaken() < joinAt && !done)
            std::this_thread::yield();
        feed.follow(true);
        from = std::max<qint64>(0, feed.samplesTaken() - preRoll);
        got = feed.heldSince(from);
        from = std::max<qint64>(from, feed.samplesTaken() - qint64(CaptureFeed::HistoryMs) * 48);
    }
    QList<qint16> taken;
    int takes = 0;
    while (!done) {
        QTest::qSleep(7);
        feed.takeWaiting(&taken);
        got += taken;
        ++takes;
    }
    feeder.join();
    feed.takeWaiting(&taken);
    got += taken;
    ++takes;

    const qint64 end = qint64(Fragments) * FragmentSamples;
    QVERIFY(!got.isEmpty());
    QCOMPARE(got.last(), rampAt(end - 1));
    const qint64 first = end - got.size();
    QVERIFY2(first <= from || joinAt == 0, qPrintable(QStringLiteral("from %1, first %2").arg(from).arg(first)));
    for (qsizetype i = 0; i < got.size(); ++i) {
        if (got.at(i) != rampAt(first + i))
            QFAIL(qPrintable(QStringLiteral("sample %1 is %2, not %3").arg(first + i).arg(got.at(i)).arg(rampAt(first + i))));
    }
    if (joinAt == 0)
        QCOMPARE(first, qint64(0));
    // Said once until taken: not at every fragment.
    QVERIFY2(heard.waiting <= takes + 1, qPrintable(QStringLiteral("%1 calls, %2 takes").arg(heard.waiting).arg(takes)));
}

// The owner's thread hears of the squelch at the block that moved it and of the level every
// LevelReportMs of samples, not of every fragment.
void tst_CaptureFeed::squelchAndLevelAreToldOnlyWhenDue()
{
    CaptureFeed feed;
    feed.setSquelch({-40.0, -43.0, 100});
    Heard heard;
    feedTone(feed, heard, 10, 0.0);      // 100 ms of silence
    feedTone(feed, heard, 50, 0.3);      // 500 ms of a tone at about -10 dBFS
    feedTone(feed, heard, 30, 0.0);      // 300 ms of silence
    QCOMPARE(heard.squelch.size(), 2);
    QCOMPARE(heard.squelch.at(0), std::make_pair(true, qint64(4800)));
    QCOMPARE(heard.squelch.at(1).first, false);
    // Closed after the hang: the first quiet block starts at 28800, the 100 ms run from its end.
    QCOMPARE(heard.squelch.at(1).second, qint64(28800 + 4800));
    QCOMPARE(heard.levels.load(), 90 * FragmentSamples / (CaptureFeed::LevelReportMs * 48));
    QCOMPARE(heard.waiting.load(), 0);

    // Reset, as when the input stops: the next tone opens it again.
    feed.reset();
    heard.squelch.clear();
    feedTone(feed, heard, 2, 0.3);
    QCOMPARE(heard.squelch.size(), 1);
    QCOMPARE(heard.squelch.at(0).first, true);
}

QTEST_GUILESS_MAIN(tst_CaptureFeed)
#include "tst_CaptureFeed.moc"

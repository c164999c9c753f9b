// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep on the link, against the virtual receiver on a pseudo-terminal, with a squelch worked
// by hand: open while the radio stands on one of the test's active frequencies. Stops, skip, hold
// and resume, lockouts, the priority channel, the listener's own tuning, and the port lost.

#include "link/CivFrame.h"
#include "link/ReceiverLink.h"
#include "scan/ScanLockouts.h"
#include "scan/ScanSquelch.h"
#include "scan/Scanner.h"
#include "tests/fixtures/HandSquelch.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tools/virtual-r7000/FrontPanel.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 20 channels of 145 MHz, 10 kHz apart.
QList<ScanChannel> twentyChannels()
{
    QList<ScanChannel> channels;
    for (int i = 0; i < 20; ++i)
        channels.append({145'000'000 + i * 10'000, rmFMN, QStringLiteral("Ch %1").arg(i)});
    return channels;
}

// The link open on the virtual radio and the radio found; the scanner on them, quick.
struct ScanBench
{
    ScanBench()
    {
        LineSettings settings;
        settings.portNumber = line.comNumber();
        link.open(settings);
        link.search({});
        ScanTiming timing;
        timing.settleMs = 20;
        timing.windowMs = 20;
        timing.resumeMs = 400;
        timing.priorityEveryMs = 1000;
        scanner.setTiming(timing);
        QObject::connect(&scanner, &Scanner::channelTuned, [this](const ScanChannel& c) { tuned.append(c.hertz); });
    }
    bool found() { return QTest::qWaitFor([this] { return link.found(); }, 5'000); }
    // Channels tuned from the nth on.
    QList<qint64> tunedSince(qsizetype from) const { return tuned.mid(from); }

    MessageRecorder messages;
    VirtualRadio line;
    ReceiverLink link;
    HandSquelch squelch{line.radio};
    Scanner scanner{&link, &squelch};
    QList<qint64> tuned;
};

constexpr int SweepWaitMs = 15'000; // 20 channels at about 45 ms, on a slow machine

} // namespace

class TestScanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sweepsSilenceWithoutStopping();
    void stopsOnASignalAndGoesOn();
    void skipHoldResume();
    void lockouts_data();
    void lockouts();
    void priorityChannel();
    void listenersTuningPauses_data();
    void listenersTuningPauses();
    void lostPortEndsTheScan();
    void refusedStart_data();
    void refusedStart();
};

void TestScanner::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

// Two sweeps and more without a stop: every channel tuned in order by the set-frequency frame
// alone, with no reads of the frequency between.
void TestScanner::sweepsSilenceWithoutStopping()
{
    ScanBench bench;
    QVERIFY(bench.found());
    QSignalSpy stops(&bench.scanner, &Scanner::stoppedAt);
    QSignalSpy active(&bench.scanner, &Scanner::activeChanged);
    bench.line.clearWire();
    QVERIFY(bench.scanner.start(QStringLiteral("Twenty"), twentyChannels()));
    QCOMPARE(active.size(), 1);
    QCOMPARE(bench.scanner.state(), Scanner::State::Sweeping);
    QTRY_VERIFY_WITH_TIMEOUT(bench.scanner.sweeps() >= 2, 2 * SweepWaitMs);
    QCOMPARE(stops.size(), 0);
    for (qsizetype i = 0; i < 40; ++i)
        QCOMPARE(bench.tuned.at(i), twentyChannels().at(i % 20).hertz);
    const QList<QByteArray> frames = bench.line.framesSent();
    QVERIFY(!frames.isEmpty());
    const QByteArray readFrequency = CivFrame::readFrequency(CivFrame::ReceiverAddress);
    QVERIFY(!frames.contains(readFrequency));
    // The mode is set once at most, not at every channel.
    int modeFrames = 0;
    for (const QByteArray& frame : frames)
        modeFrames += frame.size() > 4 && quint8(frame.at(4)) == CivFrame::SetMode ? 1 : 0;
    QVERIFY2(modeFrames <= 1, qPrintable(QString::number(modeFrames)));
    QCOMPARE(bench.link.mode(), rmFMN);
    bench.scanner.stop();
    QCOMPARE(active.size(), 2);
    QCOMPARE(bench.scanner.state(), Scanner::State::Idle);
}

// A signal stops the scan on its channel; the display and every client learn the frequency; the
// stop lasts while the signal does and the resume time after; then the sweep goes on.
void TestScanner::stopsOnASignalAndGoesOn()
{
    ScanBench bench;
    QVERIFY(bench.found());
    QSignalSpy stops(&bench.scanner, &Scanner::stoppedAt);
    QSignalSpy ends(&bench.scanner, &Scanner::stopEnded);
    bench.squelch.setActive({145'120'000});
    QVERIFY(bench.scanner.start(QStringLiteral("Twenty"), twentyChannels()));
    QTRY_COMPARE_WITH_TIMEOUT(stops.size(), 1, SweepWaitMs);
    const ScanStop stop = stops.first().first().value<ScanStop>();
    QCOMPARE(stop.channel.hertz, 145'120'000);
    QCOMPARE(stop.channel.name, QStringLiteral("Ch 12"));
    QCOMPARE(stop.list, QStringLiteral("Twenty"));
    QCOMPARE(bench.scanner.state(), Scanner::State::Stopped);
    QTRY_COMPARE(bench.link.frequency(), 145'120'000);
    const qsizetype tunedAtStop = bench.tuned.size();
    QTest::qWait(1000);
    QCOMPARE(bench.tuned.size(), tunedAtStop);
    QCOMPARE(ends.size(), 0);

    QElapsedTimer clock;
    clock.start();
    bench.squelch.setActive({});
    QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 5000);
    QVERIFY2(clock.elapsed() >= 380, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(ends.first().first().value<ScanStop>().ms >= 1300, qPrintable(QString::number(ends.first().first().value<ScanStop>().ms)));
    QTRY_VERIFY_WITH_TIMEOUT(bench.tuned.size() > tunedAtStop + 5, 5000);
    QCOMPARE(bench.tuned.at(tunedAtStop), 145'130'000);
    QCOMPARE(bench.scanner.state(), Scanner::State::Sweeping);
    QCOMPARE(stops.size(), 1);
}

void TestScanner::skipHoldResume()
{
    ScanBench bench;
    QVERIFY(bench.found());
    QSignalSpy stops(&bench.scanner, &Scanner::stoppedAt);
    bench.squelch.setActive({145'050'000});
    QVERIFY(bench.scanner.start(QStringLiteral("Twenty"), twentyChannels()));
    QTRY_COMPARE_WITH_TIMEOUT(stops.size(), 1, SweepWaitMs);

    // Skip leaves a signal still on the air and goes on at once.
    const qsizetype tunedAtStop = bench.tuned.size();
    bench.scanner.skip();
    QCOMPARE(bench.scanner.state(), Scanner::State::Sweeping);
    QTRY_VERIFY_WITH_TIMEOUT(bench.tuned.size() > tunedAtStop + 3, 5000);
    QCOMPARE(bench.tuned.at(tunedAtStop), 145'060'000);

    // Hold stays on a silent channel until resumed.
    bench.scanner.hold();
    QCOMPARE(bench.scanner.state(), Scanner::State::Held);
    const qsizetype tunedAtHold = bench.tuned.size();
    QTest::qWait(800);
    QCOMPARE(bench.tuned.size(), tunedAtHold);
    QTRY_COMPARE(bench.link.frequency(), bench.tuned.last());
    bench.scanner.resume();
    QCOMPARE(bench.scanner.state(), Scanner::State::Sweeping);
    QTRY_COMPARE_WITH_TIMEOUT(stops.size(), 2, SweepWaitMs);
    QCOMPARE(stops.last().first().value<ScanStop>().channel.hertz, 145'050'000);
}

void TestScanner::lockouts_data()
{
    QTest::addColumn<bool>("forGood");
    QTest::newRow("for this scan") << false;
    QTest::newRow("for good") << true;
}

// A channel locked out is passed by from then on, and a lockout for good outlives the scan.
void TestScanner::lockouts()
{
    QFETCH(bool, forGood);

    QTemporaryDir folder;
    ScanLockouts lockouts(folder.filePath(QStringLiteral("scan-lockouts.txt")));
    ScanBench bench;
    bench.scanner.setLockouts(&lockouts);
    QVERIFY(bench.found());
    QSignalSpy stops(&bench.scanner, &Scanner::stoppedAt);
    bench.squelch.setActive({145'050'000, 145'150'000});
    QVERIFY(bench.scanner.start(QStringLiteral("Twenty"), twentyChannels()));
    QTRY_COMPARE_WITH_TIMEOUT(stops.size(), 1, SweepWaitMs);
    QCOMPARE(stops.last().first().value<ScanStop>().channel.hertz, 145'050'000);
    const qsizetype tunedAtLockout = bench.tuned.size();
    forGood ? bench.scanner.lockOutForGood() : bench.scanner.lockOut();
    QCOMPARE(lockouts.contains(145'050'000), forGood);
    // The other signal is found, and left twice; the locked-out channel never tuned again.
    for (int i = 0; i < 2; ++i) {
        QTRY_COMPARE_WITH_TIMEOUT(stops.size(), 2 + i, SweepWaitMs);
        QCOMPARE(stops.last().first().value<ScanStop>().channel.hertz, 145'150'000);
        bench.scanner.skip();
    }
    QVERIFY(!bench.tunedSince(tunedAtLockout).contains(145'050'000));

    // A new scan forgets the lockout for this scan, keeps the one for good.
    bench.scanner.stop();
    bench.squelch.setActive({145'050'000});
    const qsizetype tunedAtRestart = bench.tuned.size();
    QVERIFY(bench.scanner.start(QStringLiteral("Twenty"), twentyChannels()));
    QTRY_VERIFY_WITH_TIMEOUT(bench.scanner.sweeps() >= 1 || stops.size() == 4, SweepWaitMs);
    QCOMPARE(stops.size() == 4, !forGood);
    QCOMPARE(bench.tunedSince(tunedAtRestart).contains(145'050'000), !forGood);
}

// The priority channel, outside the list, is looked at every second: silent, the sweep goes on
// where it was; with a signal, the scan stops there.
void TestScanner::priorityChannel()
{
    ScanBench bench;
    QVERIFY(bench.found());
    const ScanChannel priority{146'520'000, rmFMN, QStringLiteral("Calling")};
    bench.scanner.setPriority(priority);
    QSignalSpy stops(&bench.scanner, &Scanner::stoppedAt);
    QVERIFY(bench.scanner.start(QStringLiteral("Twenty"), twentyChannels()));
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(3500);
    const qsizetype looks = bench.tuned.count(146'520'000);
    QVERIFY2(looks >= 2 && looks <= 4, qPrintable(QString::number(looks)));
    // After each look, the channel it interrupted is tuned again.
    for (qsizetype i = 0; i + 1 < bench.tuned.size(); ++i) {
        if (bench.tuned.at(i) == 146'520'000 && i > 0)
            QCOMPARE(bench.tuned.at(i + 1), bench.tuned.at(i - 1));
    }
    QCOMPARE(stops.size(), 0);

    bench.squelch.setActive({146'520'000});
    QTRY_COMPARE_WITH_TIMEOUT(stops.size(), 1, 6000);
    const ScanStop stop = stops.first().first().value<ScanStop>();
    QCOMPARE(stop.channel, priority);
    QVERIFY(stop.priority);

    // Stopped on a list channel, the priority channel is still looked at, and the stop goes on.
    bench.squelch.setActive({145'030'000});
    QTRY_COMPARE_WITH_TIMEOUT(stops.size(), 2, SweepWaitMs);
    QCOMPARE(stops.last().first().value<ScanStop>().channel.hertz, 145'030'000);
    const qsizetype tunedAtStop = bench.tuned.size();
    QTest::qWait(2500);
    QVERIFY(bench.tunedSince(tunedAtStop).contains(146'520'000));
    // Each look is brief: the radio is back on the stop within the look's settle and window.
    QTRY_COMPARE_WITH_TIMEOUT(bench.tuned.last(), 145'030'000, 500);
    QCOMPARE(bench.scanner.state(), Scanner::State::Stopped);
    QCOMPARE(stops.size(), 2);
}

void TestScanner::listenersTuningPauses_data()
{
    QTest::addColumn<QString>("who");
    QTest::newRow("the window or a client") << "link";
    QTest::newRow("the radio's dial") << "dial";
}

// Someone else's tuning pauses the scan, which says where the radio went and tunes nothing more
// until resumed; then it goes on.
void TestScanner::listenersTuningPauses()
{
    QFETCH(QString, who);

    ScanBench bench;
    QVERIFY(bench.found());
    QSignalSpy paused(&bench.scanner, &Scanner::paused);
    QVERIFY(bench.scanner.start(QStringLiteral("Twenty"), twentyChannels()));
    QTRY_VERIFY(bench.tuned.size() > 5);
    if (who == QLatin1String("link"))
        bench.link.tuneTo(146'000'000);
    else
        bench.line.radio.tune(146'000'000);
    QTRY_COMPARE_WITH_TIMEOUT(paused.size(), 1, 3000);
    QCOMPARE(paused.first().first().toString(), QStringLiteral("Scan paused: the radio was tuned to 146.0000 MHz"));
    QCOMPARE(bench.scanner.state(), Scanner::State::Paused);
    QCOMPARE(bench.scanner.pauseReason(), paused.first().first().toString());
    QTest::qWait(300);
    const qsizetype tunedAtPause = bench.tuned.size();
    QTest::qWait(700);
    QCOMPARE(bench.tuned.size(), tunedAtPause);
    QCOMPARE(bench.line.radio.frequency(), 146'000'000);
    bench.scanner.resume();
    QCOMPARE(bench.scanner.state(), Scanner::State::Sweeping);
    QTRY_VERIFY(bench.tuned.size() > tunedAtPause + 5);
    QCOMPARE(paused.size(), 1);
}

// The port lost mid-scan ends it with the reason.
void TestScanner::lostPortEndsTheScan()
{
    ScanBench bench;
    QVERIFY(bench.found());
    QSignalSpy ended(&bench.scanner, &Scanner::ended);
    QVERIFY(bench.scanner.start(QStringLiteral("Twenty"), twentyChannels()));
    QTRY_VERIFY(bench.tuned.size() > 5);
    bench.line.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
    QVERIFY2(ended.first().first().toString().startsWith(QStringLiteral("The scan stopped: ")),
             qPrintable(ended.first().first().toString()));
    QVERIFY(ended.first().first().toString().size() > QStringLiteral("The scan stopped: ").size());
    QCOMPARE(bench.scanner.state(), Scanner::State::Idle);
    const qsizetype tunedAtLoss = bench.tuned.size();
    QTest::qWait(300);
    QCOMPARE(bench.tuned.size(), tunedAtLoss);
}

void TestScanner::refusedStart_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("problem");

    QTest::newRow("no squelch") << "squelch"
                                << "No scan: there is no squelch to scan by; choose the radio's audio input or a "
                                   "squelch line";
    QTest::newRow("empty list") << "empty" << "No scan: the scan list 'Twenty' has no channel to scan";
    QTest::newRow("radio not connected") << "closed" << "No scan: the radio is not connected";
    QTest::newRow("GHz band with the switch off")
        << "ghz" << "No scan: 1296.0000 MHz needs the radio's GHz switch on: set it, and the GHz box, first";
}

void TestScanner::refusedStart()
{
    QFETCH(QString, why);
    QFETCH(QString, problem);

    ScanBench bench;
    QVERIFY(bench.found());
    QList<ScanChannel> channels = twentyChannels();
    if (why == QLatin1String("squelch"))
        bench.squelch.available = false;
    else if (why == QLatin1String("empty"))
        channels.clear();
    else if (why == QLatin1String("closed"))
        bench.link.close();
    else
        channels = {{1'296'000'000, rmSSB, {}}};
    QSignalSpy problems(&bench.scanner, &Scanner::problem);
    QSignalSpy active(&bench.scanner, &Scanner::activeChanged);
    QVERIFY(!bench.scanner.start(QStringLiteral("Twenty"), channels));
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().first().toString(), problem);
    QCOMPARE(active.size(), 0);
    QVERIFY(bench.tuned.isEmpty());
}

QTEST_GUILESS_MAIN(TestScanner)
#include "tst_Scanner.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The PC's scan end to end: the link on the virtual receiver over a pseudo-terminal, the
// receiver's speaker playing into a private PulseAudio, its line input captured, the squelch
// worked from the level, the scan on that squelch. A hundred channels, five of them on the air
// for a while each, at random times.

#include "audio/AudioCapture.h"
#include "audio/AudioChannel.h"
#include "link/ReceiverLink.h"
#include "scan/ScanLogRow.h"
#include "scan/ScanSquelch.h"
#include "scan/Scanner.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/SpeakerOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace virtualr7000;

namespace {

constexpr int StartMs = 30'000; // a slow, shared machine may take long to start a stream
constexpr int Channels = 100;
constexpr int Bursts = 5;
// The sound comes a little over 100 ms after the dial (the speaker's buffer, the sound server, the
// capture): the settle time covers it.
constexpr int SettleMs = 200;
constexpr int WindowMs = 40;
constexpr int ResumeMs = 500;

qint64 channelHertz(int index)
{
    return 145'000'000 + qint64(index) * 12'500;
}

struct Burst
{
    qint64 hertz;
    qint64 startMs; // on the test's clock
    qint64 endMs;
};

struct Stop
{
    ScanStop stop;
    qint64 atMs; // on the test's clock
};

} // namespace

class tst_ScanOnTheAir : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyBurstFoundAndRecorded();

private:
    std::unique_ptr<PrivatePulseAudio> m_pulse;
};

void tst_ScanOnTheAir::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
    m_pulse = std::make_unique<PrivatePulseAudio>();
    if (!m_pulse->isRunning())
        QSKIP(qPrintable(QStringLiteral("no private sound server: %1").arg(m_pulse->why())));
}

void tst_ScanOnTheAir::cleanupTestCase()
{
    m_pulse.reset();
}

// Every burst is found once, on its channel, while it is on the air, within a sweep of its start
// (and the clearing of a squelch that opened while the channel settled); nothing else stops the
// scan; each stop makes a row named for its channel and list, with a recording of its channel.
void tst_ScanOnTheAir::everyBurstFoundAndRecorded()
{
    MessageRecorder messages;
    VirtualRadio line;
    FrontPanel panel(line.radio);
    SpeakerOutput speaker([&] { return panel.activeFrequencies().contains(line.radio.frequency()); });
    QVERIFY2(speaker.start(QLatin1String(PrivatePulseAudio::SinkName)), qPrintable(speaker.error()));

    ReceiverLink link;
    LineSettings settings;
    settings.portNumber = line.comNumber();
    link.open(settings);
    link.search({});
    QTRY_VERIFY_WITH_TIMEOUT(link.found(), 5000);

    Scanner* scanner = nullptr;
    AudioChannel audio([&] {
        const qint64 hertz = scanner && scanner->channel() ? scanner->channel()->hertz : link.fullFrequency();
        return RecordingSubject{QDateTime::currentDateTime(), hertz, QStringLiteral("FMN")};
    });
    audio.setSquelch({-40.0, -43.0, 300});
    QTemporaryDir recordings;
    RecordingSettings recording;
    recording.folder = recordings.path();
    audio.recorder()->setSettings(recording);
    audio.setInput(QLatin1String(PrivatePulseAudio::SourceDescription));
    QTRY_VERIFY_WITH_TIMEOUT(audio.isCapturing() && audio.level(), StartMs);

    AudioSquelch squelch(&audio);
    Scanner scan(&link, &squelch);
    scanner = &scan;
    QObject::connect(&audio, &AudioChannel::recordingStarted, &scan, &Scanner::takeRecording);
    scan.setTiming({SettleMs, WindowMs, ResumeMs, 5000});
    QElapsedTimer clock;
    clock.start();
    QList<Stop> stops;
    QList<ScanStop> ended;
    QObject::connect(&scan, &Scanner::stoppedAt, [&](const ScanStop& stop) { stops.append({stop, clock.elapsed()}); });
    QObject::connect(&scan, &Scanner::stopEnded, [&](const ScanStop& stop) { ended.append(stop); });

    QList<ScanChannel> channels;
    for (int i = 0; i < Channels; ++i)
        channels.append({channelHertz(i), rmFMN, QStringLiteral("Ch %1").arg(i)});
    QVERIFY(scan.start(QStringLiteral("Hundred"), channels));

    // A sweep's length, measured, so that each burst lasts longer than one on this machine.
    QTRY_VERIFY_WITH_TIMEOUT(scan.sweeps() >= 1, 120'000);
    const qint64 firstSweepEnd = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(scan.sweeps() >= 2, 120'000);
    const qint64 sweepMs = clock.elapsed() - firstSweepEnd;
    qInfo("one sweep of %d channels: %lld ms", Channels, sweepMs);
    QVERIFY(stops.isEmpty());

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("burst seed %u", seed);
    QRandomGenerator random(seed);
    QList<int> taken;
    QList<Burst> bursts;
    qint64 next = clock.elapsed() + 200;
    for (int i = 0; i < Bursts; ++i) {
        int index = 0;
        do
            index = int(random.bounded(Channels));
        while (taken.contains(index));
        taken.append(index);
        const qint64 start = next + random.bounded(2000);
        const qint64 length = sweepMs + scan.clearingMs() + 2000 + random.bounded(2000);
        bursts.append({channelHertz(index), start, start + length});
        QCOMPARE(panel.execute(QStringLiteral("burst %1 %2 %3").arg(channelHertz(index)).arg(std::max<qint64>(0, start - clock.elapsed())).arg(length)),
                 QString());
        // The next one after this one and the stop it makes are over.
        next = start + length + 300 + ResumeMs + 500;
    }
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() > next + 1000, next - clock.elapsed() + 60'000);
    scan.stop();

    QString found;
    for (const Stop& stop : stops)
        found += QStringLiteral("%1 at %2 ms; ").arg(stop.stop.channel.hertz).arg(stop.atMs);
    QCOMPARE(stops.size(), Bursts);
    QVERIFY2(stops.size() == Bursts, qPrintable(found));
    QCOMPARE(ended.size(), Bursts);
    qint64 slowest = 0;
    for (int i = 0; i < Bursts; ++i) {
        const Burst& burst = bursts.at(i);
        const Stop& stop = stops.at(i);
        QCOMPARE(stop.stop.channel.hertz, burst.hertz);
        QVERIFY2(stop.atMs >= burst.startMs && stop.atMs <= burst.endMs, qPrintable(found));
        slowest = std::max(slowest, stop.atMs - burst.startMs);
        QVERIFY2(stop.atMs - burst.startMs <= sweepMs + scan.clearingMs() + 1000, qPrintable(found));

        // The row, and the recording of the channel stopped on.
        const ListeningRow row = listeningRow(ended.at(i));
        QCOMPARE(row.hertz, burst.hertz);
        QCOMPARE(row.mode, rmFMN);
        QCOMPARE(row.bookmark, QStringLiteral("%1 (scan Hundred)").arg(stop.stop.channel.name));
        QVERIFY2(row.restMs >= burst.endMs - stop.atMs, qPrintable(QString::number(row.restMs)));
        QCOMPARE(row.recordings.size(), 1);
        QVERIFY2(row.recordings.first().contains(QStringLiteral("_%1_").arg(burst.hertz)),
                 qPrintable(row.recordings.first()));
        QVERIFY(QFileInfo(row.recordings.first()).size() > 1000);
    }
    qInfo("slowest find: %lld ms after the burst began, a sweep being %lld ms", slowest, sweepMs);
    // Nothing was recorded but the bursts.
    QCOMPARE(QDir(recordings.path()).entryList(QDir::Files).size(), Bursts);
    QVERIFY(messages.errors.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ScanOnTheAir)
#include "tst_ScanOnTheAir.moc"

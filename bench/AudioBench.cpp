// SPDX-License-Identifier: GPL-3.0-or-later
// audio-bench: the receiver's audio on a private PulseAudio. Prints, as Markdown:
//  - the squelch's latency over 200 openings, from the first tone sample reaching the sound
//    server's sink (its generation plus what the playback stream still held before it) to the
//    squelch opening;
//  - the CPU this process uses while capturing at 48 kHz with meter and squelch, and while
//    recording FLAC; the tone then comes from the virtual-r7000 program, so its cost is not ours.

#include "audio/AudioChannel.h"
#include "bench/ProcessCpu.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tools/virtual-r7000/AirSound.h"
#include "tools/virtual-r7000/SpeakerOutput.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Openings = 200;

// The value below which this share of the samples lies (nearest rank).
double percentile(QList<double> samples, double share)
{
    std::sort(samples.begin(), samples.end());
    const auto rank = qsizetype(std::ceil(share / 100.0 * double(samples.size())));
    return samples.at(std::clamp<qsizetype>(rank - 1, 0, samples.size() - 1));
}
constexpr int CostSeconds = 30;

// A condition that does not come true in time leaves its measurement out of range, where the
// figures show it.
void waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    if (!QTest::qWaitFor(condition, timeoutMs))
        std::fprintf(stderr, "audio-bench: a wait timed out\n");
}

AudioChannel* hear(QObject* parent)
{
    auto* channel = new AudioChannel([] { return RecordingSubject{QDateTime::currentDateTime(), 145'000'000, "FMN"}; },
                                     parent);
    channel->setSquelch({-40.0, -43.0, 100});
    channel->setInput(QLatin1String(PrivatePulseAudio::SourceName));
    waitFor([channel] { return channel->samplesCaptured() > 48000; }, 30000);
    return channel;
}

QList<double> squelchLatencies()
{
    bool onAir = false;
    SpeakerOutput speaker([&onAir] { return onAir; });
    if (!speaker.start(QLatin1String(PrivatePulseAudio::SinkName)))
        return {};
    // What the playback stream holds when the tone's first sample is written: it plays that first.
    const qint64 bytesPerMs = 48000 * 2 / 1000;
    QElapsedTimer clock;
    clock.start();
    double toneAtServerMs = 0;
    QObject::connect(speaker.sound(), &AirSound::onAirChanged, [&](bool on) {
        if (!on)
            return;
        const auto* sink = speaker.findChild<QAudioSink*>();
        const qint64 queued = sink ? sink->bufferSize() - sink->bytesFree() : 0;
        toneAtServerMs = double(clock.nsecsElapsed()) / 1e6 + double(queued) / double(bytesPerMs);
    });
    QObject parent;
    AudioChannel* channel = hear(&parent);
    QList<double> latencies;
    double openedMs = 0;
    QObject::connect(channel, &AudioChannel::squelchChanged, [&](bool open) {
        if (open)
            openedMs = double(clock.nsecsElapsed()) / 1e6;
    });
    for (int i = 0; i < Openings; ++i) {
        onAir = true;
        waitFor([&] { return channel->isSquelchOpen(); }, 5000);
        latencies.append(openedMs - toneAtServerMs);
        QTest::qWait(100);
        onAir = false;
        waitFor([&] { return !channel->isSquelchOpen(); }, 5000);
        QTest::qWait(100);
    }
    return latencies;
}

// CPU of this process over CostSeconds, as a percentage of one core.
double cpuWhileRunning()
{
    const double cpuBefore = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(CostSeconds * 1000);
    return 100.0 * (processCpuMs() - cpuBefore) / double(wall.elapsed());
}

} // namespace

int main(int argc, char* argv[])
{
    PrivatePulseAudio pulse;
    QCoreApplication application(argc, argv);
    if (!pulse.isRunning()) {
        std::fprintf(stderr, "audio-bench: %s\n", qPrintable(pulse.why()));
        return 1;
    }
    const QList<double> latencies = squelchLatencies();
    if (latencies.size() != Openings) {
        std::fprintf(stderr, "audio-bench: the speaker would not play\n");
        return 1;
    }
    std::printf("| squelch latency over %d openings | median %.1f ms | p99 %.1f ms | max %.1f ms |\n", Openings,
                percentile(latencies, 50), percentile(latencies, 99), percentile(latencies, 100));

    // The tone from another process: the virtual receiver's speaker on an active frequency.
    QProcess radio;
    radio.start(QStringLiteral(VIRTUAL_R7000_PROGRAM), {QStringLiteral("--audio"), QLatin1String(PrivatePulseAudio::SinkName)});
    radio.waitForStarted();
    QObject parent;
    AudioChannel* channel = hear(&parent);
    const double capturing = cpuWhileRunning();
    radio.write("active 145000000\n");
    QTemporaryDir folder;
    RecordingSettings recording;
    recording.folder = folder.path();
    channel->recorder()->setSettings(recording);
    waitFor([channel] { return channel->recorder()->isRecording(); }, 10000);
    const double recordingFlac = channel->recorder()->isRecording() ? cpuWhileRunning() : -1;
    radio.closeWriteChannel();
    radio.terminate();
    radio.waitForFinished();
    std::printf("| CPU capturing at 48 kHz, meter and squelch | %.2f %% of a core |\n", capturing);
    std::printf("| CPU recording FLAC | %.2f %% of a core |\n", recordingFlac);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/AudioScenarios.h"

#include "audio/AudioCapture.h"
#include "audio/AudioChannel.h"
#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "bench/ProcessCpu.h"
#include "bench/ProcessMemory.h"
#include "bench/RadioProgram.h"
#include "bench/ReceiverSession.h"
#include "bench/TuningPresses.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tools/virtual-r7000/AirSound.h"
#include "tools/virtual-r7000/SpeakerOutput.h"

#include <QAudioSink>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// A condition that does not come true in time leaves its measurement out of range, where the
// figures show it. The loop blocks for events, as the program's does: QTest's waits poll every
// 10 ms, which would add wake-ups of their own to the CPU measured and hold back the capture's
// timer by up to a poll.
void waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // A timeout is only reported, not thrown: callers go on, and those that need the condition
    // test it again.
    if (!runEventLoopUntil(condition, timeoutMs))
        std::fprintf(stderr, "audio-bench: a wait timed out\n");
}

RecordingSubject subject()
{
    // Frequency and mode are fixed and only the time differs from call to call; the channel is
    // given the function itself, not one result.
    return {QDateTime::currentDateTime(), 145'000'000, QStringLiteral("FMN")};
}

// Returns a channel already capturing the private server's source, owned by parent. The wait for
// more than 48000 samples, a second at 48 kHz, keeps the start of the capture out of what is
// measured next.
AudioChannel* hear(QObject* parent, int periodMs)
{
    auto* channel = new AudioChannel(subject, parent);
    channel->setSquelch({-40.0, -43.0, 100});
    // The period comes before the input, so that the capture begins with it.
    channel->capture()->setPeriodMs(periodMs);
    channel->setInput(QLatin1String(PrivatePulseAudio::SourceName));
    waitFor([channel] { return channel->samplesCaptured() > 48000; }, 30000);
    return channel;
}

// CPU time over wall time, with the event loop running so that the capture does its work: 600 ms
// of CPU in 30 s gives 2 %. The elapsed time is measured rather than assumed to be the seconds
// asked for.
double cpuWhileRunning(int seconds)
{
    const double cpuBefore = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    runEventLoop(seconds * 1000);
    return 100.0 * (processCpuMs() - cpuBefore) / double(wall.elapsed());
}

// 10 ms of 16-bit samples: a 1 kHz tone at -10 dBFS, or hiss near -70 dBFS.
constexpr int BlockSamples = 480;

QByteArray toneBlock()
{
    QByteArray bytes(BlockSamples * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(bytes.data());
    // -10 dBFS is a factor of 0.316, a peak of about 10362. At 48 samples a cycle the block holds
    // exactly ten cycles, so repeated blocks join without a jump.
    const double amplitude = 32767.0 * std::pow(10.0, -10.0 / 20.0);
    for (int i = 0; i < BlockSamples; ++i)
        samples[i] = qint16(std::lround(amplitude * std::sin(2 * M_PI * 1000.0 * i / 48000.0)));
    return bytes;
}

QByteArray hissBlock(QRandomGenerator& random)
{
    QByteArray bytes(BlockSamples * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(bytes.data());
    // The upper bound is exclusive, so values run from -20 to 20: about 12 rms, or -69 dBFS, well
    // under the -40 dB at which the squelch opens.
    for (int i = 0; i < BlockSamples; ++i)
        samples[i] = qint16(random.bounded(-20, 21));
    return bytes;
}

} // namespace

QList<double> squelchLatencies(int openings, int periodMs)
{
    // The speaker reads this flag by reference, so it is declared first and outlives the speaker;
    // the loop below keys the signal by changing it.
    bool onAir = false;
    SpeakerOutput speaker([&onAir] { return onAir; });
    // The empty list tells the caller of the failure, as its size is not the number of openings
    // asked for.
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
        // At 96 bytes a millisecond, 4800 bytes still queued put the tone's arrival 50 ms after
        // this moment. Without a sink nothing is taken as queued.
        const auto* sink = speaker.findChild<QAudioSink*>();
        const qint64 queued = sink ? sink->bufferSize() - sink->bytesFree() : 0;
        toneAtServerMs = double(clock.nsecsElapsed()) / 1e6 + double(queued) / double(bytesPerMs);
    });
    QObject parent;
    AudioChannel* channel = hear(&parent, periodMs);
    QList<double> latencies;
    double openedMs = 0;
    // Times come from the same clock as the tone's, so the two can be subtracted.
    QObject::connect(channel, &AudioChannel::squelchChanged, [&](bool open) {
        if (open)
            openedMs = double(clock.nsecsElapsed()) / 1e6;
    });
    for (int i = 0; i < openings; ++i) {
        onAir = true;
        waitFor([&] { return channel->isSquelchOpen(); }, 5000);
        // If the wait timed out, openedMs is still that of an earlier opening, or 0, and the
        // difference comes out negative.
        latencies.append(openedMs - toneAtServerMs);
        runEventLoop(100);
        onAir = false;
        // The next round must start from a closed squelch, or there would be no opening to time;
        // the hang of 100 ms has to pass first.
        waitFor([&] { return !channel->isSquelchOpen(); }, 5000);
        runEventLoop(100);
    }
    return latencies;
}

CaptureCost captureCost(int periodMs, int seconds)
{
    QProcess radio;
    radio.start(QStringLiteral(VIRTUAL_R7000_PROGRAM), {QStringLiteral("--audio"), QLatin1String(PrivatePulseAudio::SinkName)});
    radio.waitForStarted();
    QObject parent;
    AudioChannel* channel = hear(&parent, periodMs);
    CaptureCost cost;
    // Measured before the radio is made active and before the recorder has a folder, so this
    // figure holds the capture without recording.
    cost.capturing = cpuWhileRunning(seconds);
    radio.write("active 145000000\n");
    QTemporaryDir folder;
    RecordingSettings recording;
    recording.folder = folder.path();
    channel->recorder()->setSettings(recording);
    // The command written above goes out while this wait runs the event loop; the signal then
    // opens the squelch and recording starts. Should it not start, recordingFlac keeps its -1.
    waitFor([channel] { return channel->recorder()->isRecording(); }, 10000);
    if (channel->recorder()->isRecording())
        cost.recordingFlac = cpuWhileRunning(seconds);
    radio.closeWriteChannel();
    radio.terminate();
    radio.waitForFinished();
    return cost;
}

FedHour feedAnHour()
{
    QTemporaryDir folder;
    // No input is set: the blocks are handed straight to the capture's take(), so no sound server
    // sets the pace. The folder is declared earlier and so is removed only after the channel is
    // gone.
    AudioChannel channel(subject);
    channel.setSquelch({-40.0, -43.0, 500});
    RecordingSettings recording;
    recording.folder = folder.path();
    recording.limits.maxBytes = 16 * 1024 * 1024;
    channel.recorder()->setSettings(recording);
    int recordings = 0;
    QObject::connect(&channel, &AudioChannel::recordingFinished, [&recordings] { ++recordings; });

    // The fixed seed gives the same hiss on every run. Its 100 blocks and the tone are made ahead,
    // so that generating them adds nothing to the time or memory measured in the loop.
    QRandomGenerator random(7);
    QList<QByteArray> hiss;
    for (int i = 0; i < 100; ++i)
        hiss.append(hissBlock(random));
    const QByteArray tone = toneBlock();
    // 20 s of hiss, then a 10 s signal, over and over: the blocks as the capture hands them over.
    constexpr int BlocksPerSecond = 100;
    constexpr int CycleBlocks = 30 * BlocksPerSecond;
    constexpr int HourBlocks = 3600 * BlocksPerSecond;
    FedHour hour;
    QElapsedTimer wall;
    wall.start();
    for (int block = 0; block < HourBlocks; ++block) {
        // A cycle is 3000 blocks: 0 to 1999 are hiss and 2000 to 2999 tone. The hour's 360,000
        // blocks make 120 cycles.
        const bool signal = block % CycleBlocks >= 20 * BlocksPerSecond;
        const QByteArray& bytes = signal ? tone : hiss.at(block % hiss.size());
        channel.capture()->take(reinterpret_cast<const qint16*>(bytes.constData()), BlockSamples);
        // Block 6000, after two full cycles, so that recordings have already been made when the
        // first figure is taken.
        if (block == 60 * BlocksPerSecond)
            hour.rssAfterAMinuteMiB = residentMiB();
    }
    hour.rssAtTheEndMiB = residentMiB();
    hour.wallSeconds = double(wall.elapsed()) / 1000.0;
    hour.recordings = recordings;
    return hour;
}

StepsWithAudio tuningStepsWithAudio(int presses)
{
    // Declared before the session, so that the receiver is still there while the session is taken
    // down.
    RadioProgram radio(CostBaud, false);
    ReceiverSession session(radio.portName(), CostBaud);
    connectOrThrow(session);
    AudioChannel* audio = session.audio();
    StepsWithAudio steps;
    // By turns, so that the machine's load falls on both alike.
    constexpr int Turns = 4;
    // Each turn makes a quarter of the presses in each state: 80 give 20 with the sound off and 20
    // with it on, four times over. A number not divisible by 4 is rounded down.
    for (int turn = 0; turn < Turns; ++turn) {
        audio->setInput(QStringLiteral("None"));
        steps.offMs += pressSteps(session, presses / Turns);
        audio->setInput(QLatin1String(PrivatePulseAudio::SourceName));
        waitFor([audio] { return audio->isCapturing(); }, 30000);
        // Tested again, since a timed-out wait only prints: steps timed without capture would pass
        // for steps with it.
        if (!audio->isCapturing())
            throw BenchError(QStringLiteral("the window's audio would not capture"));
        steps.onMs += pressSteps(session, presses / Turns);
    }
    audio->setInput(QStringLiteral("None"));
    return steps;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// audio-bench: the receiver's audio on a private PulseAudio. Prints, as Markdown:
//  - at each capture period, the squelch's latency over 200 openings and the CPU this process
//    uses while capturing at 48 kHz with meter and squelch, and while recording FLAC;
//  - resident memory over an hour of audio fed faster than real time, recordings included;
//  - a tuning step's round trip in the window with the sound input "None" and captured.
// With --capture-only, the first table's row for the program's own period alone (for profiling
// the capture, and for comparing two builds by turns).

#include "audio/AudioCapture.h"
#include "bench/AudioScenarios.h"
#include "bench/BenchError.h"
#include "bench/Statistics.h"
#include "tests/fixtures/PrivatePulseAudio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Openings = 200;
constexpr int CostSeconds = 30;
constexpr int Presses = 80;

// The value below which this share of the samples lies (nearest rank).
double percentile(QList<double> samples, double share)
{
    std::sort(samples.begin(), samples.end());
    const auto rank = qsizetype(std::ceil(share / 100.0 * double(samples.size())));
    return samples.at(std::clamp<qsizetype>(rank - 1, 0, samples.size() - 1));
}

QByteArray loadAverage()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    return loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').value(0) : QByteArray("unknown");
}

// The window's settings and runtime folders are the bench's own, set before the application.
bool useOwnFolders(const QTemporaryDir& scratch)
{
    const QString runtime = scratch.filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(scratch.filePath(QStringLiteral("config"))) || !QDir().mkpath(runtime))
        return false;
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir scratch;
    if (!scratch.isValid() || !useOwnFolders(scratch))
        return 1;
    PrivatePulseAudio pulse;
    // The window needs no screen: what is timed is the round trip, not the painting.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!pulse.isRunning()) {
        std::fprintf(stderr, "audio-bench: %s\n", qPrintable(pulse.why()));
        return 1;
    }
    const bool captureOnly = QCoreApplication::arguments().contains(QStringLiteral("--capture-only"));
    std::printf("load average at the start: %s\n\n", loadAverage().constData());
    std::printf("| capture period | squelch latency median | p99 | max | CPU capturing | CPU recording FLAC |\n");
    std::printf("| ---: | ---: | ---: | ---: | ---: | ---: |\n");
    const QList<int> periods =
        captureOnly ? QList<int>{AudioCapture::PeriodMs} : QList<int>{AudioCapture::PeriodMs, 20};
    for (const int periodMs : periods) {
        const QList<double> latencies = squelchLatencies(Openings, periodMs);
        if (latencies.size() != Openings) {
            std::fprintf(stderr, "audio-bench: the speaker would not play\n");
            return 1;
        }
        const CaptureCost cost = captureCost(periodMs, CostSeconds);
        std::printf("| %d ms | %.1f ms | %.1f ms | %.1f ms | %.2f %% | %.2f %% |\n", periodMs,
                    percentile(latencies, 50), percentile(latencies, 99), percentile(latencies, 100),
                    cost.capturing, cost.recordingFlac);
        std::fflush(stdout);
    }
    if (captureOnly) {
        std::printf("\nload average at the end: %s\n", loadAverage().constData());
        return 0;
    }

    const FedHour hour = feedAnHour();
    std::printf("\n| an hour of audio fed in %.1f s | RSS after a minute %.1f MiB | at the end %.1f MiB | "
                "%d recordings |\n",
                hour.wallSeconds, hour.rssAfterAMinuteMiB, hour.rssAtTheEndMiB, hour.recordings);
    std::fflush(stdout);

    try {
        const StepsWithAudio steps = tuningStepsWithAudio(Presses);
        std::printf("\n| tuning step, %lld presses each | audio off median %.2f ms | audio on median %.2f ms | "
                    "on / off %.3f |\n",
                    qint64(steps.onMs.size()), median(steps.offMs), median(steps.onMs),
                    median(steps.onMs) / median(steps.offMs));
    } catch (const BenchError& error) {
        std::fprintf(stderr, "audio-bench: %s\n", qPrintable(error.message()));
        return 1;
    }
    std::printf("\nload average at the end: %s\n", loadAverage().constData());
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// scan-bench: the PC's scan against the virtual receiver on a pseudo-terminal paced at the baud
// rate, with a squelch that opens the moment the radio stands on an active frequency (no audio
// between, so the figures are the scan's and the line's). Prints, as Markdown:
//  - channels a second over silence at 9600 and 1200 baud with the default settle and window,
//    beside the floor: the set-frequency frame's line time, the settle and the window, per channel;
//  - the time from a signal starting on a channel to the scan stopping there, over 100 bursts on
//    random channels of a 20-channel list at 9600 baud, median and worst, beside one sweep.

#include "link/ReceiverLink.h"
#include "scan/ScanSquelch.h"
#include "scan/Scanner.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int SweepChannels = 100;
constexpr int Sweeps = 3;
constexpr int BurstChannels = 20;
constexpr int Bursts = 100;
constexpr int SetFrameBytes = 11;

// Open while the radio stands on an active frequency.
class InstantSquelch : public ScanSquelch
{
public:
    explicit InstantSquelch(VirtualR7000& radio)
        : m_radio(radio)
    {
        connect(&radio, &VirtualR7000::frequencyChanged, this, [this] { update(); });
    }
    bool isAvailable() const override { return true; }
    bool isOpen() const override { return m_open; }
    void setActive(std::optional<qint64> hertz)
    {
        m_active = hertz;
        update();
    }

private:
    void update()
    {
        const bool open = m_active && *m_active == m_radio.frequency();
        if (open != m_open) {
            m_open = open;
            emit changed(open);
        }
    }

    VirtualR7000& m_radio;
    std::optional<qint64> m_active;
    bool m_open = false;
};

struct Session
{
    explicit Session(int baud)
    {
        line.pace(baud);
        LineSettings settings;
        settings.portNumber = line.comNumber();
        settings.baud = baud;
        link.open(settings);
        link.search({});
        if (!QTest::qWaitFor([this] { return link.found(); }, 10'000)) {
            std::fprintf(stderr, "scan-bench: the radio was not found at %d baud\n", baud);
            std::exit(1);
        }
    }

    VirtualRadio line;
    ReceiverLink link;
    InstantSquelch squelch{line.radio};
    Scanner scanner{&link, &squelch};
};

// Waits for the condition; a bench that never gets there says so and ends.
template <typename Condition>
void waitFor(Condition condition, int timeoutMs, const char* what)
{
    if (!QTest::qWaitFor(condition, timeoutMs)) {
        std::fprintf(stderr, "scan-bench: %s did not come\n", what);
        std::exit(1);
    }
}

QList<ScanChannel> channels(int count)
{
    QList<ScanChannel> list;
    for (int i = 0; i < count; ++i)
        list.append({145'000'000 + qint64(i) * 12'500, rmFMN, {}});
    return list;
}

double floorMs(int baud, const ScanTiming& timing)
{
    return SetFrameBytes * 10 * 1000.0 / baud + timing.settleMs + timing.windowMs;
}

// Channels a second over silence, measured over whole sweeps after the first.
double channelsPerSecond(int baud)
{
    Session session(baud);
    session.scanner.start(QStringLiteral("bench"), channels(SweepChannels));
    waitFor([&] { return session.scanner.sweeps() >= 1; }, 600'000, "the first sweep");
    const qint64 tunedAtStart = session.scanner.channelsTuned();
    QElapsedTimer clock;
    clock.start();
    waitFor([&] { return session.scanner.sweeps() >= 1 + Sweeps; }, 600'000, "the sweeps");
    const double rate = double(session.scanner.channelsTuned() - tunedAtStart) * 1000.0 / double(clock.elapsed());
    session.scanner.stop();
    return rate;
}

struct FindTimes
{
    double sweepMs = 0;
    double medianMs = 0;
    double worstMs = 0;
};

FindTimes findTimes(int baud)
{
    Session session(baud);
    ScanTiming timing;
    timing.resumeMs = 50; // the next burst need not wait
    session.scanner.setTiming(timing);
    const QList<ScanChannel> list = channels(BurstChannels);
    session.scanner.start(QStringLiteral("bench"), list);
    waitFor([&] { return session.scanner.sweeps() >= 1; }, 60'000, "the first sweep");
    QElapsedTimer clock;
    clock.start();
    const qint64 tunedAtStart = session.scanner.channelsTuned();
    waitFor([&] { return session.scanner.sweeps() >= 3; }, 60'000, "two sweeps");
    FindTimes times;
    times.sweepMs = double(clock.elapsed()) * BurstChannels / double(session.scanner.channelsTuned() - tunedAtStart);

    QRandomGenerator random(7000);
    QList<double> found;
    for (int burst = 0; burst < Bursts; ++burst) {
        const qint64 hertz = list.at(int(random.bounded(BurstChannels))).hertz;
        QTest::qWait(int(random.bounded(int(times.sweepMs))));
        QSignalSpy stops(&session.scanner, &Scanner::stoppedAt);
        QElapsedTimer since;
        since.start();
        session.squelch.setActive(hertz);
        waitFor([&] { return !stops.isEmpty(); }, 60'000, "a stop on a burst");
        found.append(double(since.nsecsElapsed()) / 1e6);
        session.squelch.setActive(std::nullopt);
        waitFor([&] { return session.scanner.state() == Scanner::State::Sweeping; }, 10'000, "the sweep after a stop");
    }
    std::sort(found.begin(), found.end());
    times.medianMs = found.at(found.size() / 2);
    times.worstMs = found.last();
    session.scanner.stop();
    return times;
}

QByteArray loadAverage()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    return loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().trimmed() : QByteArray("unknown");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const ScanTiming timing;
    std::printf("## The PC's scan\n\n");
    std::printf("Load average at the start: %s. Default settle %d ms, window %d ms.\n\n", loadAverage().constData(),
                timing.settleMs, timing.windowMs);
    std::printf("| baud | channels/s | floor channels/s | share of the floor |\n|---|---|---|---|\n");
    for (const int baud : {9600, 1200}) {
        const double rate = channelsPerSecond(baud);
        const double floorRate = 1000.0 / floorMs(baud, timing);
        std::printf("| %d | %.2f | %.2f | %.3f |\n", baud, rate, floorRate, rate / floorRate);
        std::fflush(stdout);
    }
    const FindTimes times = findTimes(9600);
    std::printf("\nFrom a signal starting to the scan stopping on it, %d bursts on a %d-channel list at 9600 baud "
                "(squelch at once, no audio delay): median %.0f ms, worst %.0f ms; one sweep %.0f ms, goal %.0f ms.\n",
                Bursts, BurstChannels, times.medianMs, times.worstMs, times.sweepMs, times.sweepMs + 50);
    std::printf("Load average at the end: %s.\n", loadAverage().constData());
    return 0;
}

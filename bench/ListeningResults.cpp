// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ListeningResults.h"

#include "bench/MarkdownTable.h"
#include "bench/Statistics.h"

namespace {

// A tuning step no slower with the log active; under broadcasts, the second half of the run no
// dearer than the first, and the resident memory the same at its end as after its first tenth.
constexpr double StepGoal = 1.02;
// With 200 ms of CPU in the first half, the second may use up to about 220 ms.
constexpr double CpuGrowthGoal = 1.10;
// A difference, not a ratio: from 80 MiB, growth to 81 passes and growth to 82 does not.
constexpr double MemoryGrowthGoalMiB = 1.0;

// Compares medians, so that a few slow steps hardly move the result. Each kind of step has its own
// baseline with the log off, because a step that ends a rest is timed under other conditions than
// one of a quick series.
QString stepRows(const ListeningRoundTrips& trips)
{
    const double off = median(trips.offMs);
    const double recording = median(trips.recordingMs);
    const double active = median(trips.activeMs);
    const double restOff = median(trips.restEndingOffMs);
    const double restActive = median(trips.restEndingActiveMs);
    QString text = row({QStringLiteral("tuning step at 9600 baud"), QStringLiteral("runs"), QStringLiteral("ms"),
                        QStringLiteral("ratio to off"), QStringLiteral("goal ≤ %1").arg(StepGoal)});
    text += row({QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"),
                 QStringLiteral("---")});
    text += row({QStringLiteral("steps 110 ms apart, log off"), QString::number(trips.offMs.size()), number(off, 2),
                 QString(), QString()});
    // The recording state gets a ratio but no goal; the goal is set for the log active.
    text +=
        row({QStringLiteral("steps 110 ms apart, recording (as the window starts)"),
             QString::number(trips.recordingMs.size()), number(recording, 2), number(recording / off, 3), QString()});
    // The goal is judged on the unrounded ratio. With 50.00 ms off, 50.80 ms active gives 1.016
    // and meets it; 51.20 ms gives 1.024 and does not.
    text += row({QStringLiteral("steps 110 ms apart, log active"), QString::number(trips.activeMs.size()),
                 number(active, 2), number(active / off, 3), goal(active / off <= StepGoal)});
    text += row({QStringLiteral("a step ending a rest, log off"), QString::number(trips.restEndingOffMs.size()),
                 number(restOff, 2), QString(), QString()});
    // The number of rows made is shown so that a reader can see that these steps really caused
    // rows to be written.
    text += row({QStringLiteral("a step ending a rest, log active (%1 rows made)").arg(trips.restRows),
                 QString::number(trips.restEndingActiveMs.size()), number(restActive, 2),
                 number(restActive / restOff, 3), goal(restActive / restOff <= StepGoal)});
    return text;
}

// A dash means that the log window was closed during the run, which is not the same as an open
// window with 0 rows.
QString optionalCount(const std::optional<int>& count)
{
    return count ? QString::number(*count) : QStringLiteral("–");
}

QString megahertz(qint64 hertz)
{
    return number(double(hertz) / 1e6, 3);
}

// Taken from the list the scenario hands to the radio, so the page names the frequencies really
// used.
QString activeMegahertz()
{
    QStringList active;
    for (const qint64 hertz : ScanActiveHz)
        active.append(megahertz(hertz));
    return active.join(QStringLiteral(", "));
}

// 150 ms of CPU in 10,000 ms of wall time is 1.5 %. The CPU time is the whole program's, so
// threads working at once can take the share past 100.
QString cpuShare(double cpuMs, double wallMs)
{
    return QStringLiteral("%1 %").arg(number(100 * cpuMs / wallMs, 2));
}

// One column a run, one line a figure. The order of the runs here must match the headings below,
// since nothing else ties a column to its run.
QString broadcastRows(const ListeningResults& r)
{
    const QList<const ListeningFlood*> runs{&r.scan, &r.floodOff, &r.floodActive};
    // Builds a table line by applying the same function to each run in turn, so a new figure needs
    // one more call and no change to the columns.
    const auto cells = [&](const QString& what, const auto& figure) {
        QStringList line{what};
        for (const ListeningFlood* run : runs)
            line.append(figure(*run));
        return row(line);
    };
    QString text =
        row({QStringLiteral("%1 s of broadcasts").arg(r.seconds), QStringLiteral("the radio's scan, log active"),
             QStringLiteral("dial flood, log off"), QStringLiteral("dial flood, log active")});
    text += row({QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:")});
    // The rate uses the measured wall time, not the seconds asked for: 5,220 reports in 60,000 ms
    // are 87 a second.
    text += cells(QStringLiteral("frequency reports (a second)"), [](const ListeningFlood& f) {
        return QStringLiteral("%1 (%2/s)").arg(f.reports).arg(number(f.reports * 1000.0 / f.load.wallMs));
    });
    text += cells(QStringLiteral("CPU (ms)"), [](const ListeningFlood& f) { return number(f.load.cpuMs); });
    text += cells(QStringLiteral("CPU / wall"),
                  [](const ListeningFlood& f) { return cpuShare(f.load.cpuMs, f.load.wallMs); });
    // Each half is set against half the wall time. In a 60 s run, 300 ms and then 360 ms of CPU
    // are 1 % and 1.2 % of 30,000 ms; the next line would then miss its goal, the limit being
    // about 330 ms.
    text += cells(QStringLiteral("CPU / wall, first half, second half"), [](const ListeningFlood& f) {
        return QStringLiteral("%1, %2").arg(cpuShare(f.load.cpuFirstHalfMs, f.load.wallMs / 2),
                                            cpuShare(f.load.cpuSecondHalfMs, f.load.wallMs / 2));
    });
    text += cells(QStringLiteral("CPU flat: second half ≤ %1 × first").arg(CpuGrowthGoal), [](const ListeningFlood& f) {
        return goal(f.load.cpuSecondHalfMs <= CpuGrowthGoal * f.load.cpuFirstHalfMs);
    });
    // The first figure is taken after a tenth of the run, so that memory claimed while starting up
    // does not pass for growth.
    text += cells(QStringLiteral("resident memory after a tenth, at the end (MiB)"), [](const ListeningFlood& f) {
        return QStringLiteral("%1, %2").arg(number(f.load.rssEarlyMiB), number(f.load.rssEndMiB));
    });
    // Memory that shrinks gives a negative difference and meets the goal.
    text += cells(QStringLiteral("memory flat: grown ≤ %1 MiB").arg(MemoryGrowthGoalMiB), [](const ListeningFlood& f) {
        return goal(f.load.rssEndMiB - f.load.rssEarlyMiB <= MemoryGrowthGoalMiB);
    });
    // Counted from the link's reports and not from the recorder, which makes it an independent
    // figure to check the rows against.
    text += cells(QStringLiteral("times the dial left an active frequency"),
                  [](const ListeningFlood& f) { return QString::number(f.departures); });
    text += cells(QStringLiteral("rows made, of them at other frequencies"),
                  [](const ListeningFlood& f) { return QStringLiteral("%1, %2").arg(f.rows).arg(f.strayRows); });
    text += cells(QStringLiteral("rows added to the --listening-log file"),
                  [](const ListeningFlood& f) { return QString::number(f.fileRows); });
    text += cells(QStringLiteral("rows the log window's table gained, held at the end"), [](const ListeningFlood& f) {
        return QStringLiteral("%1, %2").arg(optionalCount(f.windowRowsGained), optionalCount(f.windowRows));
    });
    text += cells(QStringLiteral("rows exactly the rests at active frequencies"), [](const ListeningFlood& f) {
        // Twelve departures need twelve rows, none stray, twelve more in the file and twelve more
        // in the window; eleven in the file would fail. A closed window has no count, so value_or
        // lets that part pass. With the log off the file gains nothing, so the run passes only if
        // rows and departures are zero too.
        const bool exact = f.rows == f.departures && f.strayRows == 0 && f.fileRows == f.rows
            && f.windowRowsGained.value_or(f.rows) == f.rows;
        return goal(exact);
    });
    return text;
}

} // namespace

// Puts each table between the text that introduces it and the notes on how it was measured. Some
// figures in the notes are filled in from the results and the scan constants, but others, such as
// the six presses in a block, are written out and must be changed by hand along with the code they
// describe.
QString listeningSection(const ListeningResults& r)
{
    QString text = QStringLiteral("\n## Listening log\n\n");
    text += QStringLiteral(
        "Three states of the log in the receiver window. *Off*: the window's recorder of rests unhooked from the "
        "link by the bench; the window itself has no switch for it, and runs it from the start. *Recording*: as "
        "the window starts, the recorder following the link and the history appending to its file in the "
        "settings folder, the log window closed, no `--listening-log`. *Active*: recording, the log window "
        "(Tools, Listening Log) open and a `--listening-log` file appended to, attached to the window's recorder "
        "as the program attaches it.\n\n");
    text += stepRows(r.roundTrips);
    const QString steps = QStringLiteral(
        "\nArrow presses on the 10 kHz pair in one session, until FFreq holds the new frequency, in blocks of six "
        "presses a state, the states by turns, so that what else the machine does falls on all alike. Steps 110 ms "
        "apart never leave the radio resting long enough for a row, so the log only compares each report with the "
        "frequency it rests on. A step ending a rest comes %1 ms after the one before, past the minimum rest, so "
        "that with the log active it makes a row: the history's table and file, the log window's table and totals "
        "and the `--listening-log` file are written within the step's time.\n\n");
    // The wait really used, worked out in the scenario from the recorder's minimum rest.
    text += steps.arg(r.roundTrips.restWaitMs);
    text += broadcastRows(r);
    const QString scan = QStringLiteral(
        "\nThe radio's scan is the virtual receiver's front-panel scan, its fastest: a step every 50 ms (20 "
        "broadcasts a second while the dial moves) from %1 to %2 MHz in %3 kHz steps, resting 3 s on %4 MHz: 15 s "
        "a sweep, so that both halves of the run hold the same sweeps. The dial flood turns the dial faster than "
        "the line can carry its broadcasts (about 87 a second at 9600 baud), every one to a new frequency, so "
        "there is nothing to record; it bounds any scan the radio can make. The CPU is the whole program's, window "
        "and link included; the run begins once the dial has left the frequency the radio was on. The rests "
        "counted are the times the link reported the dial leaving an active frequency.\n");
    // The four values are filled in by a single call, in the order of %1 to %4.
    text += scan.arg(megahertz(ScanLowHz), megahertz(ScanHighHz), number(ScanStepHz / 1e3, 0), activeMegahertz());
    return text;
}

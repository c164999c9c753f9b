// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/Results.h"

#include "bench/Scenarios.h"
#include "bench/Statistics.h"

namespace {

QString number(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

QString row(const QStringList& cells)
{
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
}

} // namespace

QString formatResults(const Results& r)
{
    QString text;
    text += QStringLiteral("# Vexar benchmark\n\n");
    text += QStringLiteral("%1 on %2, commit %3, Qt platform %4. Every figure is the median of the "
                           "runs given beside it.\n\n")
                .arg(r.when, r.machine, r.commit, r.platform);

    text += QStringLiteral("## Tuning step: arrow press to FFreq updated\n\n");
    text += row({QStringLiteral("baud"), QStringLiteral("runs"), QStringLiteral("round trip (ms)"),
                 QStringLiteral("line floor (ms)"), QStringLiteral("ratio to floor")});
    text += row({QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"),
                 QStringLiteral("---:")});
    for (const Results::RoundTrip& trip : r.roundTrips) {
        const double ours = median(trip.oursMs);
        text += row({QString::number(trip.baud), QString::number(trip.oursMs.size()), number(ours),
                     number(lineFloorMs(trip.baud)), number(ours / lineFloorMs(trip.baud), 2)});
    }
    text += QStringLiteral("\nThe floor is the line time of %1 bytes at 10 bits a byte: the set frame, the two "
                           "read frames, their bus echoes and the first reply. On a one-wire bus the echo comes "
                           "back while the byte is being sent, and the virtual receiver, like that bus, puts only "
                           "the echoes and the reply on the paced line (34 bytes), so a ratio below 1 is possible.\n\n")
                .arg(TuningStepLineBytes);

    text += QStringLiteral("## Set and read the frequency: Vexar and rigctl (IC-R7000 model) on the same receiver\n\n");
    if (r.comparisons.isEmpty()) {
        text += QStringLiteral("rigctl is not installed (Debian package libhamlib-utils): not measured.\n\n");
    } else {
        text += row({QStringLiteral("baud"), QStringLiteral("runs"), QStringLiteral("Vexar (ms)"),
                     QStringLiteral("rigctl (ms)"), QStringLiteral("rigctl / Vexar")});
        text += row({QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"),
                     QStringLiteral("---:")});
        for (const Results::Comparison& comparison : r.comparisons) {
            const double ours = median(comparison.oursMs);
            const double theirs = median(comparison.rigctlMs);
            text += row({QString::number(comparison.baud), QString::number(comparison.oursMs.size()), number(ours),
                         number(theirs), number(theirs / ours, 2)});
        }
        text +=
            QStringLiteral("\nThe receiver acknowledges set commands here (virtual-r7000 --ack), which rigctl waits "
                           "for; Vexar's step is an arrow press as above, rigctl's an `F` and an `f` command to one "
                           "running rigctl.\n\n");
    }

    text += QStringLiteral("## CPU time\n\n");
    text += row({QStringLiteral("what"), QStringLiteral("runs"), QStringLiteral("wall (ms)"),
                 QStringLiteral("CPU (ms)"), QStringLiteral("CPU / wall")});
    text += row({QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"),
                 QStringLiteral("---:")});
    const double searchWall = median(r.failedSearchWallMs);
    const double searchCpu = median(r.failedSearchCpuMs);
    text += row({QStringLiteral("failed search of a silent radio"), QString::number(r.failedSearchCpuMs.size()),
                 number(searchWall), number(searchCpu),
                 QStringLiteral("%1 %").arg(number(100 * searchCpu / searchWall, 2))});
    const double idleWall = r.idleSeconds * 1000.0;
    const double idleCpu = median(r.idleCpuMs);
    text +=
        row({QStringLiteral("%1 connected idle seconds").arg(r.idleSeconds), QString::number(r.idleCpuMs.size()),
             number(idleWall, 0), number(idleCpu), QStringLiteral("%1 %").arg(number(100 * idleCpu / idleWall, 2))});

    text += QStringLiteral("\n## CI-V monitor\n\n");
    const double closed = median(r.watchedRoundTrips.closedMs);
    const double open = median(r.watchedRoundTrips.openMs);
    text += row({QStringLiteral("what"), QStringLiteral("runs"), QStringLiteral("figure")});
    text += row({QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:")});
    text += row({QStringLiteral("tuning step at 9600 baud, monitor closed (ms)"),
                 QString::number(r.watchedRoundTrips.closedMs.size()), number(closed)});
    text += row({QStringLiteral("tuning step at 9600 baud, monitor open (ms)"),
                 QString::number(r.watchedRoundTrips.openMs.size()), number(open)});
    text += row({QStringLiteral("ratio open / closed"), QString(), number(open / closed, 3)});
    const BroadcastFlood& flood = r.flood;
    text += row({QStringLiteral("%1 s broadcast flood, monitor open: CPU (ms)").arg(r.floodSeconds),
                 QStringLiteral("1"), number(flood.cpuMs)});
    text += row({QStringLiteral("CPU / wall"), QString(),
                 QStringLiteral("%1 %").arg(number(100 * flood.cpuMs / flood.wallMs, 2))});
    text += row({QStringLiteral("broadcasts shown (rows a second)"), QString(),
                 QStringLiteral("%1 (%2/s)").arg(flood.rows).arg(number(flood.rows * 1000.0 / flood.wallMs))});
    text += row({QStringLiteral("resident memory after a tenth, at the end (MiB)"), QString(),
                 QStringLiteral("%1, %2").arg(number(flood.rssEarlyMiB), number(flood.rssEndMiB))});
    text += QStringLiteral("\nThe flood turns the virtual receiver's dial faster than the line can carry its "
                           "broadcasts (%1 tunes asked for), so the line stays full for the whole run. The CPU is "
                           "the whole program's: window, link and monitor.\n")
                .arg(flood.tunes);

    text += QStringLiteral("\n## The vexar program: start and memory\n\n");
    text += row(
        {QStringLiteral("runs"), QStringLiteral("start to window shown (ms)"), QStringLiteral("peak memory (MiB)")});
    text += row({QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:")});
    text += row({QString::number(r.shownMs.size()), number(median(r.shownMs)), number(median(r.peakRssMiB))});
    text += QStringLiteral("\nFrom starting the process to its window shown and painted; peak memory is the largest "
                           "resident set over a session that connects to the virtual receiver, tunes ten steps, idles "
                           "a second and quits.\n");

    text += QStringLiteral("\n## Settings store: the largest hive the reader accepts\n\n");
    text += row({QStringLiteral("hive (bytes)"), QStringLiteral("runs"), QStringLiteral("read (ms)"),
                 QStringLiteral("change one value and save (ms)")});
    text += row({QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:")});
    text += row({QString::number(r.hiveBytes), QString::number(r.hiveReadMs.size()), number(median(r.hiveReadMs)),
                 number(median(r.hiveSaveMs))});
    text += QStringLiteral("\nHalf of it values of one key, half keys under one parent; the save includes the fsync "
                           "of the new file.\n");
    return text;
}

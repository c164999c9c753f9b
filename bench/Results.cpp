// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/Results.h"

#include "bench/ListeningResults.h"
#include "bench/MarkdownTable.h"
#include "bench/Scenarios.h"
#include "bench/Statistics.h"

namespace {

// What the program aims at: PageUp's ten steps at little more than one step's cost, a step at
// the line's floor, and the memory channels near theirs.
constexpr double PageUpGoal = 1.5;
// The limit counts as met (<=), whereas PageUpGoal has to be undercut (<). Each of these constants
// is used both in a column heading and in the test behind that column, so changing it here keeps
// the two in agreement.
constexpr double StepFloorGoal = 1.05;
constexpr double ChannelFloorGoal = 1.15;

// Takes its rows from the same r.roundTrips as tuningStepSection, so both tables list the same
// rates in the same order. The runs column counts the PageUp presses; the number of arrow presses
// behind the step stands in the other table.
QString pageUpSection(const Results& r)
{
    QString text = QStringLiteral("## PageUp: ten steps in one press\n\n");
    // The heading, the alignment row and each data row need the same eight cells in the same
    // order, or the Markdown table comes out shifted.
    text += row({QStringLiteral("baud"), QStringLiteral("runs"), QStringLiteral("PageUp (ms)"),
                 QStringLiteral("one step (ms)"), QStringLiteral("PageUp / step"),
                 QStringLiteral("goal < %1").arg(PageUpGoal), QStringLiteral("step / floor"),
                 QStringLiteral("goal ≤ %1").arg(StepFloorGoal)});
    text += row({QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"),
                 QStringLiteral("---:"), QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---")});
    for (const Results::RoundTrip& trip : r.roundTrips) {
        const double step = median(trip.oursMs);
        const double page = median(trip.pageUpMs);
        // The floor is computed from the baud rate, not measured. It is the call tuningStepSection
        // divides by, so the step's ratio reads the same in both tables.
        const double toFloor = step / lineFloorMs(trip.baud);
        // A PageUp of 60 ms against a step of 45 ms gives 1.33, under 1.5, so the goal is met. The
        // goals are judged on the unrounded ratios: a step / floor of 1.054 misses 1.05 although
        // two decimals show it as 1.05.
        text += row({QString::number(trip.baud), QString::number(trip.pageUpMs.size()), number(page), number(step),
                     number(page / step, 2), goal(page / step < PageUpGoal), number(toFloor, 2),
                     goal(toFloor <= StepFloorGoal)});
    }
    text += QStringLiteral("\nPageUp pressed on the frequency display with its cursor on the 10 kHz digit, until "
                           "FFreq holds the frequency ten 10 kHz steps up; in the same session as the arrow presses "
                           "above, whose medians are the step. The window hands the link PageUp's ten steps as one "
                           "tune, so the radio hears the frames of a single step.\n\n");
    return text;
}

// Makes one row for one job on one kind of receiver. Vexar's figures must be there; an empty
// rigctl means nothing to compare with, and its cells become dashes. Job times come in
// milliseconds and are shown in seconds.
QString channelJobRow(const QString& job, bool acknowledging, const ChannelJob& ours,
                      const std::optional<ChannelJob>& rigctl, int baud)
{
    // The floor follows from the bytes this very job put on the line, so a run with
    // acknowledgements has a different floor from a silent one. At 10 bits a byte, 9600 bytes at
    // 9600 baud take 10,000 ms; a job of 11,000 ms is then at 1.10, within the goal of 1.15. Both
    // the byte count and the rate must be above zero, as the floor is a divisor below.
    const double floor = lineTimeMs(ours.lineBytes, baud);
    const QString receiver = acknowledging ? QStringLiteral("acknowledges (`--ack`)")
                                               : QStringLiteral("silent on commands, as the IC-R7000");
    QStringList cells{job,
                      receiver,
                      number(ours.ms / 1000, 2),
                      QString::number(ours.lineBytes),
                      number(floor / 1000, 2),
                      number(ours.ms / floor, 2),
                      goal(ours.ms / floor <= ChannelFloorGoal)};
    // These three cells bring the seven above to the ten of memorySection's heading, so the dashes
    // are needed to keep a row without rigctl in shape. A ratio above 1 means rigctl took longer;
    // equal times do not meet the goal.
    if (rigctl)
        cells += {number(rigctl->ms / 1000, 2), number(rigctl->ms / ours.ms, 2), goal(rigctl->ms > ours.ms)};
    else
        cells += {QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–")};
    return row(cells);
}

// Gives each run two rows, its read and then its write, and picks the closing paragraph by whether
// rigctl took part in at least one run. r.memoryBaud applies to every row, so it must be set
// whenever r.memory has entries.
QString memorySection(const Results& r)
{
    QString text =
        QStringLiteral("## Memory channels: all 99 read, then all 99 written, at %1 baud\n\n").arg(r.memoryBaud);
    text += row({QStringLiteral("job"), QStringLiteral("the receiver"), QStringLiteral("Vexar (s)"),
                 QStringLiteral("line bytes"), QStringLiteral("line floor (s)"), QStringLiteral("Vexar / floor"),
                 QStringLiteral("goal ≤ %1").arg(ChannelFloorGoal), QStringLiteral("rigctl (s)"),
                 QStringLiteral("rigctl / Vexar"), QStringLiteral("goal > 1")});
    text += row({QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:"),
                 QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---"), QStringLiteral("---:"),
                 QStringLiteral("---:"), QStringLiteral("---")});
    // One run with rigctl figures is enough to set this, and later runs without them do not clear
    // it.
    bool compared = false;
    for (const Results::ChannelRun& run : r.memory) {
        compared = compared || run.rigctl;
        // run.rigctl is tested before it is dereferenced, because a run may come without it, as on
        // a receiver that does not acknowledge. The job is wrapped in an optional so that both
        // branches give the type channelJobRow takes.
        const std::optional<ChannelJob> theirRead = run.rigctl ? std::optional(run.rigctl->read) : std::nullopt;
        const std::optional<ChannelJob> theirWrite = run.rigctl ? std::optional(run.rigctl->write) : std::nullopt;
        text += channelJobRow(QStringLiteral("read 99"), run.acknowledging, run.vexar.read, theirRead, r.memoryBaud);
        text += channelJobRow(QStringLiteral("write 99, read back"), run.acknowledging, run.vexar.write, theirWrite, r.memoryBaud);
    }
    // This text is fixed: the channel count, the frequencies and the modes in it are not read from
    // Results, so a change to the scenario has to be made here as well.
    text += QStringLiteral(
        "\nOne run of each: 99 channels at this rate take minutes. Vexar's jobs are the memory window's, driven "
        "through its conversation on a link of the bench's own: a read selects each channel in memory mode and "
        "reads its frequency and mode; a write selects the channel, tunes the VFO, sets its mode, writes it into "
        "the channel and reads the channel back; both note the VFO first and leave it as found. The channels "
        "hold 144 MHz + n × 12.5 kHz at first and are written with 430 MHz + n × 25 kHz in FM wide and SSB by "
        "turns.\n\n"
        "The floor is the line time, at 10 bits a byte, of the bytes counted on the link during the job: the "
        "frames Vexar sent, their bus echoes and every reply. As in the tuning table, the virtual receiver puts "
        "only the echoes and the replies on its paced line, so a ratio below 1 is possible. A receiver silent on "
        "commands leaves Vexar waiting, after each memory command, for the time an acknowledgement would take "
        "and a margin, in case a refusal comes.\n\n");
    // Without rigctl the explanation of its commands would describe figures the table does not
    // hold, so the section ends here. Both ways out finish with a blank line, which the next
    // heading relies on.
    if (!compared) {
        text += QStringLiteral("rigctl is not installed (Debian package libhamlib-utils): not compared.\n\n");
        return text;
    }
    text += QStringLiteral(
        "rigctl -m 3040 needs a receiver that acknowledges; it is one rigctl process fed commands channel by "
        "channel, with Hamlib's cache off (`-C cache_timeout=0`, else its reads answer from the cache, not the "
        "channel shown): to read, `V MEM`, then `E n`, `f`, `m` for each channel; to write, `E n`, `V VFOA`, "
        "`F`, `M`, `G FROM_VFO`, `V MEM`, `f`, `m` for each channel; each job begins with `V VFOA`, `f`, `m` and "
        "ends back in VFO mode at the VFO's frequency and mode. The written modes are FM wide and SSB because "
        "Hamlib's model sets them in the codes this receiver takes (its `FM` and `USB`); its AM code is not one "
        "the receiver accepts, and it has no FM narrow. Hamlib adds a frequency read of its own after `V VFOA`, "
        "`V MEM` and `F`. To read a channel both put the same three frames on the line, one at a time, so their "
        "reads differ by little more than one run's noise; on writes Hamlib's extra reads cost it time.\n\n");
    return text;
}

} // namespace

// Stands outside the unnamed namespace because it is also declared for use alone. It therefore
// brings its own heading and needs no more of the results than roundTrips.
QString tuningStepSection(const Results& r)
{
    QString text;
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
    // %1 follows TuningStepLineBytes, but the 34 bytes are written into the text and have to be
    // kept in step by hand. At 10 bits a byte those 34 take about 35.4 ms at 9600 baud.
    text += QStringLiteral("\nThe floor is the line time of %1 bytes at 10 bits a byte: the set frame, the two "
                           "read frames, their bus echoes and the first reply. On a one-wire bus the echo comes "
                           "back while the byte is being sent, and the virtual receiver, like that bus, puts only "
                           "the echoes and the reply on the paced line (34 bytes), so a ratio below 1 is possible.\n\n")
                .arg(TuningStepLineBytes);

    return text;
}

// Builds the page as one string and returns it; nothing is measured or written to a file here. The
// sections' order matters, since several texts point to figures "above".
QString formatResults(const Results& r)
{
    QString text;
    text += QStringLiteral("# Vexar benchmark\n\n");
    // All six arguments are strings passed in a single arg() call, which fills the places in one
    // pass. Chained calls would also replace a %1 or the like that happened to stand inside the
    // machine's name.
    text += QStringLiteral("%1 on %2, commit %3, Qt platform %4; load average %5 as the bench began, %6 as it "
                           "ended. Every figure is the median of the runs given beside it.\n\n")
                .arg(r.when, r.machine, r.commit, r.platform, r.loadBefore, r.loadAfter);

    text += tuningStepSection(r);
    text += pageUpSection(r);

    text += QStringLiteral("## Set and read the frequency: Vexar and rigctl (IC-R7000 model) on the same receiver\n\n");
    // An empty list stands for rigctl not being installed. The heading is printed either way, so
    // the page says why the figures are absent.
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
            // The runs column counts Vexar's steps. The ratio is rigctl's median over Vexar's: 120
            // ms against 60 ms gives 2.00, rigctl taking twice as long.
            text += row({QString::number(comparison.baud), QString::number(comparison.oursMs.size()), number(ours),
                         number(theirs), number(theirs / ours, 2)});
        }
        text +=
            QStringLiteral("\nThe receiver acknowledges set commands here (virtual-r7000 --ack), which rigctl waits "
                           "for; Vexar's step is an arrow press as above, rigctl's an `F` and an `f` command to one "
                           "running rigctl.\n\n");
    }

    text += memorySection(r);
    // When this was not measured, the section is dropped without a note, unlike the rigctl
    // comparisons.
    if (r.silence)
        text += silentChannelsSection(*r.silence);

    text += QStringLiteral("## CPU time\n\n");
    text += row({QStringLiteral("what"), QStringLiteral("runs"), QStringLiteral("wall (ms)"),
                 QStringLiteral("CPU (ms)"), QStringLiteral("CPU / wall")});
    text += row({QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"),
                 QStringLiteral("---:")});
    // The two medians are taken separately and may come from different runs, so the percentage
    // below is a ratio of medians, not the median of each run's ratio. CPU time of 12 ms over a
    // wall time of 4000 ms gives 0.30 %.
    const double searchWall = median(r.failedSearchWallMs);
    const double searchCpu = median(r.failedSearchCpuMs);
    text += row({QStringLiteral("failed search of a silent radio"), QString::number(r.failedSearchCpuMs.size()),
                 number(searchWall), number(searchCpu),
                 QStringLiteral("%1 %").arg(number(100 * searchCpu / searchWall, 2))});
    // The idle wall time is the nominal length, not a measured one: 10 seconds count as 10,000 ms,
    // and 25 ms of CPU in them as 0.25 %. It is a divisor, so idleSeconds must not be left at its
    // default of 0.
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
    // The rate in this label and the next is fixed text; the results carry no baud rate for these
    // steps.
    text += row({QStringLiteral("tuning step at 9600 baud, monitor closed (ms)"),
                 QString::number(r.watchedRoundTrips.closedMs.size()), number(closed)});
    text += row({QStringLiteral("tuning step at 9600 baud, monitor open (ms)"),
                 QString::number(r.watchedRoundTrips.openMs.size()), number(open)});
    // An empty runs cell keeps the row at three cells, here and in the derived rows below. Three
    // decimals let a small cost of the open monitor show, such as 1.004.
    text += row({QStringLiteral("ratio open / closed"), QString(), number(open / closed, 3)});
    // The flood is a single run, hence the literal 1 below, and its figures are used as they are,
    // without a median.
    const BroadcastFlood& flood = r.flood;
    text += row({QStringLiteral("%1 s broadcast flood, monitor open: CPU (ms)").arg(r.floodSeconds),
                 QStringLiteral("1"), number(flood.load.cpuMs)});
    text += row({QStringLiteral("CPU / wall"), QString(),
                 QStringLiteral("%1 %").arg(number(100 * flood.load.cpuMs / flood.load.wallMs, 2))});
    // Rows divided by the measured wall time: 3000 rows in 10,000 ms are 300 a second.
    text += row({QStringLiteral("broadcasts shown (rows a second)"), QString(),
                 QStringLiteral("%1 (%2/s)").arg(flood.rows).arg(number(flood.rows * 1000.0 / flood.load.wallMs))});
    // The two readings belong together: the second well above the first means memory grew while
    // the flood went on.
    text += row({QStringLiteral("resident memory after a tenth, at the end (MiB)"), QString(),
                 QStringLiteral("%1, %2").arg(number(flood.load.rssEarlyMiB), number(flood.load.rssEndMiB))});
    text += QStringLiteral("\nThe flood turns the virtual receiver's dial faster than the line can carry its "
                           "broadcasts (%1 tunes asked for), so the line stays full for the whole run. The CPU is "
                           "the whole program's: window, link and monitor.\n")
                .arg(flood.tunes);

    text += listeningSection(r.listening);

    text += QStringLiteral("\n## The vexar program: start and memory\n\n");
    text += row(
        {QStringLiteral("runs"), QStringLiteral("start to window shown (ms)"), QStringLiteral("peak memory (MiB)")});
    text += row({QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:")});
    // One count stands for both columns, so shownMs and peakRssMiB are expected to hold one entry
    // for each start of the program.
    text += row({QString::number(r.shownMs.size()), number(median(r.shownMs)), number(median(r.peakRssMiB))});
    text += QStringLiteral("\nFrom starting the process to its window shown and painted; peak memory is the largest "
                           "resident set over a session that connects to the virtual receiver, tunes ten steps, idles "
                           "a second and quits.\n");

    // importSection begins directly with its heading, as it can also be used alone. The newline
    // added here makes the blank line that parts it from the paragraph before.
    text += QLatin1Char('\n') + importSection(r.import);

    text += QStringLiteral("\n## Settings store: the largest hive the reader accepts\n\n");
    text += row({QStringLiteral("hive (bytes)"), QStringLiteral("runs"), QStringLiteral("read (ms)"),
                 QStringLiteral("change one value and save (ms)")});
    text += row({QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:")});
    // The count is that of the reads; the number of saves is not shown separately.
    text += row({QString::number(r.hiveBytes), QString::number(r.hiveReadMs.size()), number(median(r.hiveReadMs)),
                 number(median(r.hiveSaveMs))});
    text += QStringLiteral("\nHalf of it values of one key, half keys under one parent; the save includes the fsync "
                           "of the new file.\n");
    return text;
}

QString importSection(const ImportTimings& import)
{
    QString text = QStringLiteral("## Memory window: a file of %1 bookmarks imported\n\n").arg(import.rows);
    text += row({QStringLiteral("rows"), QStringLiteral("left out"), QStringLiteral("runs"),
                 QStringLiteral("import (ms)"), QStringLiteral("goal < 5000"), QStringLiteral("CPU (ms)"),
                 QStringLiteral("longest the window stalled (ms)"), QStringLiteral("of it, the message box (ms)")});
    text += row({QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:"),
                 QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:"), QStringLiteral("---:")});
    // Kept in a variable because it is both printed and judged. The limit of 5000 ms stands in the
    // column heading too, so the two must be changed together; exactly 5000 misses it.
    const double ms = median(import.ms);
    // The stall and the message box are separate medians. Their difference is thus not necessarily
    // the remaining stall of one particular run.
    text += row({QString::number(import.rows), QString::number(import.leftOut), QString::number(import.ms.size()),
                 number(ms), goal(ms < 5000), number(median(import.cpuMs)), number(median(import.longestStallMs)),
                 number(median(import.messageMs))});
    text += QStringLiteral(
        "\nGqrx bookmarks of that many rows imported into the memory window, shown: the first 99 fill the "
        "channels and the rest are left out (the message lists the first thousand). From the import asked for to "
        "the table filled and the rows left out shown in the program's message box (made, shown and closed by the "
        "bench); the CPU time is the whole program's, both threads. The file is read on a thread of its own; the window's clock ticks every 5 ms meanwhile, and the "
        "longest gap between its ticks is how long the window could not answer, the message box's making "
        "included.\n");
    return text;
}

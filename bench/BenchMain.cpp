// SPDX-License-Identifier: GPL-3.0-or-later
// vexar-bench: measures the program against the limits it should approach; scripts/bench.sh
// builds and runs it. Prints the table of figures and writes it to the file given by --output.

#include "bench/BenchError.h"
#include "bench/HiveScenario.h"
#include "bench/ImportScenario.h"
#include "bench/ListeningScenarios.h"
#include "bench/MemoryScenarios.h"
#include "bench/MonitorScenarios.h"
#include "bench/ProgramLaunch.h"
#include "bench/Results.h"
#include "bench/RigctlClient.h"
#include "bench/Scenarios.h"
#include "bench/SilentChannels.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// The largest file of bookmarks found imported into the memory window by a user.
constexpr int LargeImportRows = 94'526;

// Goes to stderr, so that stdout carries nothing but the table and can be redirected.
void progress(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

QString machineDescription()
{
    // The architecture stands in when /proc/cpuinfo cannot be read or has no "model name" line.
    QString model = QSysInfo::currentCpuArchitecture();
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : cpuinfo.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                // The text after the colon is the name. The file repeats the line for each
                // processor, so the first is enough.
                model = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
                break;
            }
        }
    }
    return QStringLiteral("%1 (%2 cores), %3")
        .arg(model)
        .arg(QThread::idealThreadCount())
        .arg(QSysInfo::prettyProductName());
}

// Other work on the machine shows in wall-clock and CPU times alike.
QString loadAverage()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (!loadavg.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // The first field is the average over the last minute.
    return QString::fromLatin1(loadavg.readAll().split(' ').value(0));
}

QString sourceCommit()
{
    QProcess git;
    git.start(QStringLiteral("git"),
              {QStringLiteral("-C"), QStringLiteral(VEXAR_SOURCE_DIR), QStringLiteral("rev-parse"),
               QStringLiteral("--short"), QStringLiteral("HEAD")});
    // waitForFinished is also false when git could not be started, so a machine without git, a
    // folder that is no repository and a hang past 10 s all give "unknown" and the bench goes on.
    if (!git.waitForFinished(10000) || git.exitCode() != 0)
        return QStringLiteral("unknown");
    return QString::fromLatin1(git.readAllStandardOutput()).trimmed();
}

// Settings and runtime folders of the bench's own, for itself and the programs it starts: the
// operator's settings are never read or touched. Set before the application object exists.
bool useOwnFolders(const QTemporaryDir& scratch)
{
    const QString config = scratch.filePath(QStringLiteral("config"));
    const QString runtime = scratch.filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(config) || !QDir().mkpath(runtime))
        return false;
    // A runtime folder must be open to its owner alone under the XDG rules, and programs may
    // refuse one that is not.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The environment is inherited, so programs started later get these folders too.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    return true;
}

template <typename Measure>
auto repeated(int runs, Measure measure)
{
    // The element type follows from what measure returns, so the same helper gathers times or
    // whole structures. The runs follow one another, never overlapping.
    QList<decltype(measure())> samples;
    for (int i = 0; i < runs; ++i)
        samples.append(measure());
    return samples;
}

// Fills in the description of the run as well as the tuning figures; measureEverything builds on
// the result, so both kinds of table share the same heading data.
Results measureTuningSteps(int runs)
{
    Results results;
    results.when = QDateTime::currentDateTime().toString(Qt::ISODate);
    results.machine = machineDescription();
    results.commit = sourceCommit();
    // Needs the application object, which main creates before any measurement.
    results.platform = QGuiApplication::platformName();
    // Read before the first measurement, so that it shows other work on the machine and not the
    // bench's own load.
    results.loadBefore = loadAverage();

    for (const int baud : {9600, 1200}) {
        progress(QStringLiteral("tuning steps and PageUp at %1 baud").arg(baud));
        const TuningRoundTrips trips = tuningRoundTrips(baud, runs);
        results.roundTrips.append({baud, trips.stepMs, trips.pageUpMs});
    }
    return results;
}

// Runs the scenarios one after another, as they share the processor and would disturb each other's
// times. A failure thrown by one leaves the function, and the figures gathered until then are not
// printed.
Results measureEverything(int runs, int idleSeconds, int floodSeconds)
{
    Results results = measureTuningSteps(runs);
    // rigctl is optional: without it the comparisons stay empty and the acknowledging receiver's
    // memory jobs are left out, while the rest is measured as usual.
    const bool haveRigctl = !RigctlClient::program().isEmpty();
    if (haveRigctl) {
        for (const int baud : {9600, 1200}) {
            progress(QStringLiteral("Vexar and rigctl at %1 baud").arg(baud));
            const Comparison comparison = compareWithRigctl(baud, runs);
            results.comparisons.append({baud, comparison.oursMs, comparison.rigctlMs});
        }
    }

    // The radio's own rate; a few minutes a job, so one run each.
    results.memoryBaud = 1200;
    progress(QStringLiteral("99 memory channels read and written at %1 baud, the receiver silent on commands")
                 .arg(results.memoryBaud));
    // The empty optional marks that rigctl has no figures against a receiver silent on commands.
    results.memory.append({false, vexarChannelJobs(results.memoryBaud, false), std::nullopt});
    if (haveRigctl) {
        progress(QStringLiteral("99 memory channels read and written at %1 baud by Vexar and by rigctl, the "
                                "receiver acknowledging")
                     .arg(results.memoryBaud));
        // Run to its end before rigctl's jobs start, so that neither is timed while the other
        // works.
        const ChannelJobs ours = vexarChannelJobs(results.memoryBaud, true);
        results.memory.append({true, ours, rigctlChannelJobs(results.memoryBaud)});
    }

    progress(QStringLiteral("99 memory channels read at %1 baud, all answering, then 95 silent").arg(results.memoryBaud));
    results.silence = silentChannelReads(results.memoryBaud);

    progress(QStringLiteral("tuning steps with the CI-V monitor closed and open"));
    results.watchedRoundTrips = roundTripsWithMonitor(2 * runs);
    progress(QStringLiteral("a %1 s broadcast flood with the CI-V monitor open").arg(floodSeconds));
    results.floodSeconds = floodSeconds;
    results.flood = broadcastFloodWithMonitor(floodSeconds);

    progress(QStringLiteral("tuning steps with the listening log off, recording and active"));
    // Scaled from the same runs option: the default of 9 gives 36 and 18 here.
    results.listening.roundTrips = roundTripsWithListeningLog(4 * runs, 2 * runs);
    results.listening.seconds = floodSeconds;
    progress(QStringLiteral("the radio's scan for %1 s with the listening log active").arg(floodSeconds));
    results.listening.scan = broadcastsWithListeningLog(Broadcasts::Scan, ListeningState::Active, floodSeconds);
    progress(QStringLiteral("a %1 s broadcast flood with the listening log off, then active").arg(floodSeconds));
    // The same flood is measured with the log off and then active, for the same length, so that
    // the difference between the two is the log's share.
    results.listening.floodOff = broadcastsWithListeningLog(Broadcasts::Flood, ListeningState::Off, floodSeconds);
    results.listening.floodActive = broadcastsWithListeningLog(Broadcasts::Flood, ListeningState::Active, floodSeconds);

    progress(QStringLiteral("failed searches"));
    // Each search gives a wall time and a CPU time; they go to separate lists in the same order,
    // so equal positions belong to the same run.
    for (const CpuUse& use : repeated(runs, [] { return failedSearch(); })) {
        results.failedSearchWallMs.append(use.wallMs);
        results.failedSearchCpuMs.append(use.cpuMs);
    }
    progress(QStringLiteral("connected and idle, %1 s a run").arg(idleSeconds));
    results.idleSeconds = idleSeconds;
    // Idle runs take seconds each, so fewer are made, but at least three: 9 runs give 3, and 30
    // give 10. The scenario takes milliseconds, hence the factor of 1000.
    for (const CpuUse& use : repeated(qMax(3, runs / 3), [&] { return connectedIdle(idleSeconds * 1000); }))
        results.idleCpuMs.append(use.cpuMs);

    progress(QStringLiteral("starting the program"));
    QProcess radio;
    radio.setStandardErrorFile(QProcess::nullDevice());
    radio.start(QStringLiteral(VIRTUAL_R7000_PROGRAM), {QStringLiteral("--register")});
    radio.waitForStarted(10000);
    QString portName;
    // The port's name may come after other output, or in a second batch: there are at most two
    // waits of 10 s, and reading stops once the last line read begins with COM.
    for (int line = 0; line < 2 && radio.waitForReadyRead(10000); ++line) {
        while (radio.canReadLine())
            portName = QString::fromLocal8Bit(radio.readLine()).trimmed();
        if (portName.startsWith(QLatin1String("COM")))
            break;
    }
    // Without a name the program would have no receiver to find. The exception destroys radio,
    // which ends its process.
    if (!portName.startsWith(QLatin1String("COM")))
        throw BenchError(QStringLiteral("the virtual receiver was not listed as a port"));
    // At least five starts: 9 runs would give 4, so 5 are made, while 20 give 10.
    for (int i = 0; i < qMax(5, runs / 2); ++i) {
        const ProgramRun run = runProgramWithProbe(QStringLiteral(VEXAR_PROGRAM), QStringLiteral(STARTUP_PROBE_LIBRARY),
                                                   portName, 1000, 60000);
        // A start without a connection ends the bench rather than adding a figure for a start that
        // did less work.
        if (!run.connected)
            throw BenchError(QStringLiteral("the program did not find the virtual receiver"));
        results.shownMs.append(run.shownMs);
        results.peakRssMiB.append(run.peakRssMiB);
    }
    // Stopped before the import and the hive, which do not use it, so that it takes no processor
    // time from them.
    radio.terminate();
    radio.waitForFinished(5000);

    progress(QStringLiteral("a file of %1 bookmarks imported into the memory window").arg(LargeImportRows));
    results.import = largeImportIntoMemoryWindow(LargeImportRows, qMax(3, runs / 3));

    progress(QStringLiteral("the largest hive, read and saved"));
    const HiveTimings hive = largeHiveReadAndSave(qMax(3, runs / 3));
    results.hiveBytes = hive.bytes;
    results.hiveReadMs = hive.readMs;
    results.hiveSaveMs = hive.saveMs;
    // Taken last, so that together with loadBefore it brackets all the measurements.
    results.loadAfter = loadAverage();
    return results;
}

} // namespace

// Sets the folders up, reads the options, then takes one of two paths: a single scenario printed
// on its own, or a table that --output can also save. Errors from the scenarios are caught here
// and become exit code 1.
int main(int argc, char* argv[])
{
    // Declared before the application, so that the folder is removed only after the application
    // has gone and no longer uses it.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !useOwnFolders(scratch)) {
        std::fprintf(stderr, "vexar-bench: no temporary folder\n");
        return 1;
    }
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures Vexar against the virtual receiver."));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Also write the table to FILE."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs behind each median (default 9)."),
                                  QStringLiteral("N"), QStringLiteral("9"));
    const QCommandLineOption idle(QStringLiteral("idle-seconds"),
                                  QStringLiteral("Length of a connected idle run (default 10)."), QStringLiteral("S"),
                                  QStringLiteral("10"));
    const QCommandLineOption flood(QStringLiteral("flood-seconds"),
                                   QStringLiteral("Length of each broadcast flood and of the scan (default 60)."),
                                   QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption tuningOnly(QStringLiteral("tuning-only"),
                                        QStringLiteral("Measure only the tuning steps at 9600 and 1200 baud."));
    const QCommandLineOption importOnly(QStringLiteral("import-only"),
                                        QStringLiteral("Measure only the large import into the memory window."));
    const QCommandLineOption silenceOnly(
        QStringLiteral("silence-only"),
        QStringLiteral("Measure only 99 memory channels read at 1200 baud, all answering and most answering with "
                       "silence."));
    parser.addOptions({output, runs, idle, flood, tuningOnly, importOnly, silenceOnly});
    // Ends the program itself on --help or an unknown option, so the code below sees only valid
    // option names; their values are checked where they are used.
    parser.process(application);
    // The single scenarios are tested in order: with several given, silence-only wins over
    // import-only, and both over tuning-only. This one and import-only print to stdout alone.
    if (parser.isSet(silenceOnly)) {
        try {
            progress(QStringLiteral("99 memory channels read at 1200 baud, all answering, then 95 silent"));
            std::fputs(qPrintable(silentChannelsSection(silentChannelReads(1200))), stdout);
        } catch (const Error& error) {
            std::fprintf(stderr, "vexar-bench: %s\n", qPrintable(error.message()));
            return 1;
        }
        return 0;
    }
    if (parser.isSet(importOnly)) {
        try {
            std::fputs(qPrintable(importSection(
                           largeImportIntoMemoryWindow(LargeImportRows, qMax(1, parser.value(runs).toInt())))),
                       stdout);
        } catch (const Error& error) {
            std::fprintf(stderr, "vexar-bench: %s\n", qPrintable(error.message()));
            return 1;
        }
        return 0;
    }

    try {
        // toInt gives 0 for text that is no number, so such a value, zero or a negative one
        // becomes a single run; the medians need at least one sample.
        const int runCount = qMax(1, parser.value(runs).toInt());
        const QString table = parser.isSet(tuningOnly)
            ? tuningStepSection(measureTuningSteps(runCount))
            : formatResults(measureEverything(runCount, qMax(1, parser.value(idle).toInt()),
                                              qMax(1, parser.value(flood).toInt())));
        // Printed before the file is tried, so that a path that cannot be written does not cost
        // the figures of a long run.
        std::fputs(qPrintable(table), stdout);
        if (parser.isSet(output)) {
            QFile file(parser.value(output));
            // Truncate drops an earlier, longer table, whose end would otherwise remain after the
            // new one.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(table.toUtf8()) < 0) {
                std::fprintf(stderr, "vexar-bench: cannot write %s\n", qPrintable(parser.value(output)));
                return 1;
            }
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "vexar-bench: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}

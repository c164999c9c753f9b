// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/ImportScenario.h"
#include "bench/ListeningResults.h"
#include "bench/MemoryScenarios.h"
#include "bench/MonitorScenarios.h"
#include "bench/SilentChannels.h"

#include <QList>
#include <QString>

#include <optional>

// Everything one run of the bench measured, and where.
struct Results
{
    struct RoundTrip
    {
        int baud = 0;
        QList<double> oursMs;
        QList<double> pageUpMs;
    };
    struct Comparison
    {
        int baud = 0;
        QList<double> oursMs;
        QList<double> rigctlMs;
    };
    // The 99 memory channels on one kind of receiver: one that acknowledges set commands, or
    // one silent on them as the IC-R7000 is.
    struct ChannelRun
    {
        bool acknowledging = false;
        ChannelJobs vexar;
        std::optional<ChannelJobs> rigctl; // acknowledging, and rigctl installed
    };

    QString when;
    QString machine;
    QString commit;
    QString platform;
    // The machine's load average over a minute, as the bench began and as it ended.
    QString loadBefore;
    QString loadAfter;

    QList<RoundTrip> roundTrips;
    QList<Comparison> comparisons; // empty without rigctl
    int memoryBaud = 0;
    QList<ChannelRun> memory;
    std::optional<SilentChannelReads> silence;
    QList<double> failedSearchWallMs;
    QList<double> failedSearchCpuMs;
    int idleSeconds = 0;
    QList<double> idleCpuMs;
    WatchedRoundTrips watchedRoundTrips;
    int floodSeconds = 0;
    BroadcastFlood flood;
    ListeningResults listening;
    QList<double> shownMs;
    QList<double> peakRssMiB;
    ImportTimings import;
    qint64 hiveBytes = 0;
    QList<double> hiveReadMs;
    QList<double> hiveSaveMs;
};

// The figures as a Markdown page: medians, each with the number of runs behind it.
QString formatResults(const Results& results);
// The tuning steps' table alone, for a quick comparison of two builds.
QString tuningStepSection(const Results& results);
// The large import's section of that page.
QString importSection(const ImportTimings& import);

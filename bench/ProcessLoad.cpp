// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ProcessLoad.h"

#include "bench/EventLoop.h"
#include "bench/ProcessCpu.h"
#include "bench/ProcessMemory.h"

#include <QElapsedTimer>

// Runs the event loop in stretches of 10, 40 and 50 % of the time: 3, 12 and 15 s for 30 s. Memory
// is read after the first stretch, CPU time after the second, so the halves are equally long.
ProcessLoad runUnderLoad(int seconds)
{
    ProcessLoad load;
    QElapsedTimer clock;
    const double cpuBefore = processCpuMs();
    clock.start();
    runEventLoop(seconds * 100);
    load.rssEarlyMiB = residentMiB();
    runEventLoop(seconds * 400);
    const double cpuHalfway = processCpuMs();
    runEventLoop(seconds * 500);
    const double cpuAfter = processCpuMs();
    load.wallMs = double(clock.nsecsElapsed()) / 1e6;
    load.cpuMs = cpuAfter - cpuBefore;
    load.cpuFirstHalfMs = cpuHalfway - cpuBefore;
    load.cpuSecondHalfMs = cpuAfter - cpuHalfway;
    load.rssEndMiB = residentMiB();
    return load;
}

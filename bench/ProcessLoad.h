// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What this process used while the event loop ran for a while under a load the caller started:
// its CPU time over the whole run and over each half (a cost that grows shows as a second half
// dearer than the first), and its resident memory after the first tenth and at the end.
struct ProcessLoad
{
    double wallMs = 0;
    double cpuMs = 0;
    double cpuFirstHalfMs = 0;
    double cpuSecondHalfMs = 0;
    double rssEarlyMiB = 0;
    double rssEndMiB = 0;
};

ProcessLoad runUnderLoad(int seconds);

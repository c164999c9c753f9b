// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ProcessCpu.h"

#include <sys/resource.h>

// Sums user and system time; 2 s and 500,000 µs, for example, make 2500 ms.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

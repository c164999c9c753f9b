// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One run of the vexar program with the start-up probe (StartupProbe.cpp) loaded into it.
struct ProgramRun
{
    double shownMs = 0; // from starting the process to its window shown and painted
    double peakRssMiB = 0; // the most memory the process held, over its whole run
    bool connected = false; // the probe found the radio on the port it was given
};

// Starts the program, lets the probe connect to portName (none: no connection) and waits for
// the program to end by itself, lingerMs after its window was shown. Throws BenchError when it
// fails or takes longer than timeoutMs.
ProgramRun runProgramWithProbe(const QString& program, const QString& probeLibrary, const QString& portName,
                               int lingerMs, int timeoutMs);

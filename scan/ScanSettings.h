// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ScanTiming.h"

#include <QString>

// The scan as the window remembers it: its times, the priority channel as the listener wrote it
// (ScanPriority; empty: none) and the list last chosen in the panel, in a registry key of its own.
// A value that is missing or cannot be read keeps its default.
struct ScanSettings
{
    ScanTiming timing;
    QString priority;
    QString list;

    friend bool operator==(const ScanSettings&, const ScanSettings&) = default;

    // The longest of the times the panel offers: a minute.
    static constexpr int MostMs = 60'000;

    static ScanSettings read();
    // Throws RegistryWriteError when the settings file cannot be written.
    void write() const;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ScanChannel.h"
#include "scan/ScanTiming.h"

#include <QString>

#include <optional>

class QCommandLineParser;

// The command-line options for the PC's scan in headless mode.
struct ScanOptions
{
    // --scan NAME: a saved scan list, a bookmark tag or a range; empty when not given.
    QString list;
    // --scan-timing SETTLE:WINDOW:RESUME[:PRIORITY], in milliseconds.
    ScanTiming timing;
    // --scan-priority FREQ[:MODE]: the channel looked at while scanning.
    std::optional<ScanChannel> priority;
};

void addScanOptions(QCommandLineParser& parser);
// Throws std::invalid_argument with a message naming the option that is wrong.
ScanOptions readScanOptions(const QCommandLineParser& parser);

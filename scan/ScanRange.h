// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ScanChannel.h"

#include <QList>
#include <QString>

#include <optional>

// A band swept in steps: "START-STOP:STEP[:MODE]", each frequency written as in the frequency
// box ("118-137", "145.0-145.5", "118000000-137000000"), the step with its unit ("25k", "12.5k",
// "100Hz"; a bare number is in kHz) and the mode by the window's name ("AM", "FMN"). The airband's
// 8.33 kHz spacing is a third of 25 kHz, so "8.33k" steps by exactly that, each channel then taken
// to the receiver's nearest 100 Hz.
struct ScanRange
{
    qint64 startHz = 0;
    qint64 stopHz = 0;
    double stepHz = 0;
    std::optional<TReceiverMode> mode;

    friend bool operator==(const ScanRange&, const ScanRange&) = default;

    static constexpr double SmallestStepHz = 100;
    // More channels than this in one range is a typing mistake, not a scan.
    static constexpr qsizetype MostChannels = 1'000'000;

    // True when the text has a range's form (a step after a colon), whether or not it is a good one.
    static bool looksLikeRange(const QString& text);
    // The range, or nothing with one sentence saying what is wrong.
    static std::optional<ScanRange> parse(const QString& text, QString* problem);
    // The channels from start to stop, both included, each on the receiver's 100 Hz grid.
    QList<ScanChannel> channels() const;
};

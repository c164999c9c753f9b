// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A frequency as the operator types it, read into hertz. Accepted: a number with at most one
// decimal point ('.' or ','), an optional unit after it (Hz, k/kHz, M/MHz, G/GHz, any case, with or
// without a space), or the display's own form "0145.500.0". Without a unit the number is in
// megahertz when it has a decimal point or is below 10,000, and in hertz otherwise
// ("144300000"). The hertz are taken to the receiver's nearest 100 Hz step. Anything else is
// refused with a short reason fit for the status bar.
struct FrequencyInput
{
    qint64 hertz = 0;
    QString error; // empty when the text is a frequency

    bool ok() const { return error.isEmpty(); }
};

FrequencyInput parseFrequencyInput(const QString& text);

// The largest frequency the editor takes; beyond it no receiver tunes.
inline constexpr qint64 LargestTypedHertz = 100'000'000'000;

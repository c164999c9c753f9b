// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A memory channel's frequency as the operator types it, in the display editor's forms ("145.5",
// "433920k", "0145.500.0", "144300000"), checked against what a channel can hold: the receiver's
// lower band, 25 MHz to just under 1 GHz. The radio reports and stores the part below 1 GHz only;
// its GHz band is a switch on the front panel that no command reaches. The frequency is taken to
// the radio's nearest 100 Hz step.
struct ChannelFrequency
{
    qint64 hertz = 0;
    QString error; // empty when the text is a frequency a channel can hold

    bool ok() const { return error.isEmpty(); }
};

ChannelFrequency parseChannelFrequency(const QString& text);

// The same check for a frequency already in hertz (an imported row, say).
ChannelFrequency checkChannelFrequency(qint64 hertz);

// The frequency as the table shows it: the display's own form, "0145.500.0".
QString channelFrequencyText(qint64 hertz);

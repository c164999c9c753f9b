// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelFrequency.h"

#include "frequency/BandPlan.h"
#include "frequency/FrequencyInput.h"
#include "frequency/FrequencyText.h"

#include <optional>

// Checks a typed or ready-made frequency against what a channel can hold; the typed form is parsed
// first and then takes the same check, so both give the same errors.
ChannelFrequency parseChannelFrequency(const QString& text)
{
    const FrequencyInput typed = parseFrequencyInput(text);
    if (!typed.ok())
        return {0, typed.error};
    return checkChannelFrequency(typed.hertz);
}

ChannelFrequency checkChannelFrequency(qint64 hertz)
{
    const std::optional<BandPlan::Target> target = BandPlan::target(hertz);
    if (!target)
        return {0, BandPlan::outsideTheBands()};
    if (target->ghzBand)
        return {0, QStringLiteral("Above 1 GHz the band switch decides: a channel holds 25 to 999.9999 MHz")};
    // The units are steps of 100 Hz: 1455000 gives 145500000.
    return {qint64(target->units) * 100, {}};
}

QString channelFrequencyText(qint64 hertz)
{
    return frequencyText(qint32(hertz), false);
}

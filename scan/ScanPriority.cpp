// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ScanPriority.h"

#include "formats/ModeText.h"
#include "frequency/BandPlan.h"
#include "frequency/FrequencyInput.h"
#include "frequency/FrequencyText.h"

namespace ScanPriority {

// Converts the priority channel between its written form and a ScanChannel. parse splits at the
// colons, reads the frequency, checks it against the band plan and looks up the mode; without a
// mode the field stays empty. text writes the frequency and mode back but drops the name, which
// parse sets to "priority" each time.
std::optional<ScanChannel> parse(const QString& text, QString* problem)
{
    const QStringList parts = text.split(u':');
    const FrequencyInput input = parseFrequencyInput(parts.first());
    // One message serves both failures: with a readable frequency the fault must be a surplus
    // part, otherwise the frequency's own error is shown.
    if (parts.size() > 2 || !input.ok()) {
        *problem = QStringLiteral("takes FREQ[:MODE], not '%1': %2")
                       .arg(text, input.ok() ? QStringLiteral("one mode at most") : input.error);
        return std::nullopt;
    }
    if (const std::optional<QString> outside = BandPlan::bandProblem(input.hertz)) {
        *problem = QStringLiteral("%1: %2").arg(text, *outside);
        return std::nullopt;
    }
    ScanChannel channel{input.hertz, std::nullopt, QStringLiteral("priority")};
    if (parts.size() == 2) {
        channel.mode = ModeText::fromName(parts.at(1));
        if (!channel.mode) {
            *problem = QStringLiteral("%1: '%2' is no mode: AM, FMW, FMN, SSB, CW, LSB or USB").arg(text, parts.at(1));
            return std::nullopt;
        }
    }
    return channel;
}

QString text(const ScanChannel& channel)
{
    const QString frequency = megahertzText(channel.hertz);
    return channel.mode ? QStringLiteral("%1:%2").arg(frequency, ModeText::name(*channel.mode)) : frequency;
}

} // namespace ScanPriority

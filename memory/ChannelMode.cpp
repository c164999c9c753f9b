// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelMode.h"

#include "formats/ModeText.h"

#include <algorithm>
#include <array>

namespace {

// The selector's first four modes, in its order; the radio sets the others as SSB.
constexpr std::array<TReceiverMode, 4> ChannelModes{rmAM, rmFMW, rmFMN, rmSSB};

bool isChannelMode(TReceiverMode mode)
{
    return std::find(ChannelModes.begin(), ChannelModes.end(), mode) != ChannelModes.end();
}

} // namespace

// Gives an empty string, not the mode's own name, for a mode that no channel holds.
QString channelModeName(TReceiverMode mode)
{
    return isChannelMode(mode) ? ModeText::name(mode) : QString();
}

std::optional<TReceiverMode> channelModeFromText(const QString& text)
{
    // Trims the ends and reduces inner white space to single spaces, so "  FM   wide " is looked
    // up as "FM wide".
    const QString typed = text.simplified();
    std::optional<TReceiverMode> mode = ModeText::fromName(typed);
    if (!mode)
        mode = ModeText::fromWords(typed);
    // The filter applies to both lookups, so a mode they recognise outside the four still comes
    // back as nothing.
    if (mode && isChannelMode(*mode))
        return mode;
    return std::nullopt;
}

QStringList channelModeNames()
{
    QStringList names;
    for (const TReceiverMode mode : ChannelModes)
        names.append(ModeText::name(mode));
    return names;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelMode.h"

#include <array>

namespace {

struct ModeName
{
    TReceiverMode mode;
    const char* name;
    const char* words;
};

constexpr std::array<ModeName, 4> ModeNames{{
    {rmAM, "AM", "am"},
    {rmFMW, "FMW", "fm wide"},
    {rmFMN, "FMN", "fm narrow"},
    {rmSSB, "SSB", "ssb"},
}};

} // namespace

QString channelModeName(TReceiverMode mode)
{
    for (const ModeName& entry : ModeNames) {
        if (entry.mode == mode)
            return QLatin1String(entry.name);
    }
    return {};
}

std::optional<TReceiverMode> channelModeFromText(const QString& text)
{
    const QString typed = text.simplified();
    for (const ModeName& entry : ModeNames) {
        if (typed.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0
            || typed.compare(QLatin1String(entry.words), Qt::CaseInsensitive) == 0)
            return entry.mode;
    }
    return std::nullopt;
}

QStringList channelModeNames()
{
    QStringList names;
    for (const ModeName& entry : ModeNames)
        names.append(QLatin1String(entry.name));
    return names;
}

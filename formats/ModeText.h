// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QString>
#include <QStringView>

#include <optional>

// The receiving modes' names, one vocabulary to a table, each read both ways from its table.
namespace ModeText {

// The short names the mode selector shows (AM, FMW, FMN, SSB) and, for the modes it sets as SSB,
// CW, LSB and USB: how the program's own files write a mode. They are the enumeration's keys.

QString name(TReceiverMode mode);
// The mode of a name, in any case; nothing for an unknown name or for power off, which is no
// mode a listed frequency can have.
std::optional<TReceiverMode> fromName(QStringView name);

// The modes in words, as the CI-V monitor describes frames and an operator may type them: "AM",
// "FM wide", "FM narrow", "SSB", "CW", "LSB", "USB", "power off".
QString words(TReceiverMode mode);
// The mode of such words, in any case; nothing for other text.
std::optional<TReceiverMode> fromWords(QStringView words);

// A listed frequency's mode as the program's own lists write it: the mode's name, or "FMW stereo"
// for wide FM marked as heard in stereo elsewhere (see FrequencyRow::stereo).
struct ListedMode
{
    TReceiverMode mode = rmAM;
    bool stereo = false;
};
QString listedName(ListedMode listed);
// The listed mode of such a name, in any case; nothing for an unknown name.
std::optional<ListedMode> fromListedName(QStringView name);

} // namespace ModeText

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QString>
#include <QStringView>

#include <optional>

// The receiving modes by the short names the mode selector shows (AM, FMW, FMN, SSB) and, for
// the modes it sets as SSB, CW, LSB and USB: how the program's own files write a mode.
namespace ModeText {

QString name(TReceiverMode mode);
// The mode of a name, in any case; nothing for an unknown name or for power off, which is no
// mode a listed frequency can have.
std::optional<TReceiverMode> fromName(QStringView name);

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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QString>
#include <QStringList>

#include <optional>

// The four modes a memory channel holds, by the names the mode selector shows.
QString channelModeName(TReceiverMode mode);
// "AM", "FMW", "FMN", "SSB", also "FM wide" and "FM narrow", in any case; nothing for any other
// text, the modes the radio sets as SSB (CW, LSB, USB) included.
std::optional<TReceiverMode> channelModeFromText(const QString& text);
// The names offered for a channel, in the selector's order.
QStringList channelModeNames();

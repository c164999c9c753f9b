// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelState.h"

// Gives the fixed word for each state of a table row. The switch has no default, so a compiler
// that checks enumerations can warn when a new state has no word here.
QString channelStateName(ChannelState state)
{
    switch (state) {
    case ChannelState::Unknown:
        return QStringLiteral("unknown");
    case ChannelState::Read:
        return QStringLiteral("read");
    case ChannelState::Blank:
        return QStringLiteral("blank");
    case ChannelState::Edited:
        return QStringLiteral("edited");
    case ChannelState::Written:
        return QStringLiteral("written");
    case ChannelState::Verified:
        return QStringLiteral("verified");
    case ChannelState::Differs:
        return QStringLiteral("differs");
    }
    // Only a value outside the enumeration could get here, and that is undefined behaviour.
    Q_UNREACHABLE();
}

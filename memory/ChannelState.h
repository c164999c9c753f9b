// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where a row of the memory table stands against the radio.
enum class ChannelState {
    Unknown, // not read from the radio
    Read, // as read from the radio
    Blank, // read from the radio: the channel holds nothing
    Edited, // changed here, not yet on the radio
    Written, // sent to the radio and taken, not yet read back
    Verified, // read back from the radio as written
    Differs // read back from the radio, and it holds something else
};

// The state's word in the table: "unknown", "read", "blank", ...
QString channelStateName(ChannelState state);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "memory/ChannelContents.h"
#include "memory/ChannelState.h"

#include <QString>

// One memory channel as the table keeps it: what the row holds (what a write puts on the radio),
// what the radio was last known to hold, the name kept on this computer, and the state between
// the two.
struct MemoryChannel
{
    int number = 0; // 1 to 99
    ChannelSlot contents;
    // What the radio held when last read; unknown before a read and after a write not yet read
    // back.
    bool radioKnown = false;
    ChannelSlot radio;
    // A write of the row was taken since the radio was last read: the channel holds something,
    // though not known for sure until read back.
    bool written = false;
    // The name shown with the row, and the name kept in the names file: the name of what the
    // radio holds. The kept name follows the shown one once the row has nothing left to write.
    QString name;
    QString keptName;
    ChannelState state = ChannelState::Unknown;

    // Whether the row still has to go to the radio: edited, or written and not verified, or read
    // back different.
    bool pending() const
    {
        return state == ChannelState::Edited || state == ChannelState::Written || state == ChannelState::Differs;
    }
};

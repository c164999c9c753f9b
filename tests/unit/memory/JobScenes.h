// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "memory/MemoryJob.h"
#include "memory/MemoryTable.h"
#include "memory/WritePlan.h"
#include "tests/unit/memory/StepRadio.h"

#include <QList>

// The scenes the memory job's tests share.
namespace jobscenes {

inline QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int number = first; number <= last; ++number)
        numbers.append(number);
    return numbers;
}

// Channels 1 to 10 and 20 hold something; the rest are blank.
inline void fill(StepRadio& radio)
{
    for (int number = 1; number <= 10; ++number)
        radio.channel(number) = ChannelContents{144'000'000 + number * 12'500, number % 2 ? rmFMN : rmAM};
    radio.channel(20) = ChannelContents{433'920'000, rmSSB};
}

// Ten rows edited in the table, channels 11 to 20, each with its own frequency and a mode other
// than the VFO's, so that every write tunes and sets the mode.
inline QList<MemoryJob::ChannelWrite> tenWrites(MemoryTable& table)
{
    for (int number = 11; number <= 20; ++number)
        table.setContents(number, ChannelContents{446'006'250 - number * 12'500 + 50, number % 2 ? rmAM : rmFMW});
    return planWrites(table.pendingChannels()).writes;
}

// VFO mode at the frequency and mode the radio starts with.
inline bool radioAsFound(const StepRadio& radio)
{
    return !radio.memoryMode && radio.vfoHertz == 145'000'000 && radio.vfoMode == rmFMN;
}

} // namespace jobscenes

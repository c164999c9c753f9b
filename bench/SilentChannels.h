// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// The radio's 99 memory channels read by the memory conversation at one baud rate, against the
// virtual-r7000 program set to answer a blank channel's reads with silence (its `blank none`):
// once with every channel filled, once with all but four blank. A radio that answers a blank
// channel with nothing leaves each of those reads to run out its wait, twice.
struct SilentChannelReads
{
    int baud = 0;
    QList<int> answering; // the channels that hold something in the second job
    double allAnswerMs = 0;
    double mostlySilentMs = 0;
    // The link's wait for a reply, beyond the line time, at the end of the second job.
    int replyWaitMs = 0;
};

// Throws BenchError unless both jobs end with every channel read as it is held.
SilentChannelReads silentChannelReads(int baud);

QString silentChannelsSection(const SilentChannelReads& reads);

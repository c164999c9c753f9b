// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The radio's 99 memory channels, all read and then all written with new contents and read back,
// against the virtual-r7000 program. The channels hold 144 MHz + n × 12.5 kHz at first, in the
// four modes by turns; they are written with 430 MHz + n × 25 kHz in FM wide and SSB by turns,
// the two of the receiver's modes that rigctl's IC-R7000 model sets in the codes it takes. The
// VFO starts at 145 MHz FM wide, and each job leaves it there.

// One job over the 99 channels: how long it took, and the bytes on the line meanwhile (the frames
// sent, their echoes and the replies); 0 where they were not counted.
struct ChannelJob
{
    double ms = 0;
    qint64 lineBytes = 0;
};
struct ChannelJobs
{
    ChannelJob read;
    ChannelJob write;
};

// Vexar's memory conversation on a link of its own; the receiver acknowledges set commands when
// ack is set. Throws BenchError unless every channel ends read as it was stored, then written and
// verified.
ChannelJobs vexarChannelJobs(int baud, bool ack);

// The same by rigctl -m 3040 on a receiver that acknowledges (rigctl needs it), one running
// rigctl fed commands channel by channel: to read, E n, f and m in memory mode; to write, E n,
// V VFOA, F, M, G FROM_VFO, then V MEM, f and m to read it back. Throws BenchError unless every
// read answers what the channel holds.
ChannelJobs rigctlChannelJobs(int baud);

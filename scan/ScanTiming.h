// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a scan spends its time on each channel. The defaults suit a radio on a 9600 baud line
// with a sound card of little latency: the set-frequency frame takes 11.5 ms, the radio's
// synthesiser and the audio path 50 ms to bring the channel's sound to the squelch, and a
// 30 ms look at the squelch sees two or three of the audio's blocks; about 11 channels a second.
// Where the audio comes later (a sound server with a large buffer) the settle time must cover it,
// or a signal is heard on the channel after its own.
struct ScanTiming
{
    // From the set-frequency frame reaching the radio to the first look at the squelch.
    int settleMs = 50;
    // How long the squelch is watched on a channel before the scan goes on.
    int windowMs = 30;
    // How long the scan stays on a channel after its squelch has closed.
    int resumeMs = 2000;
    // How often the priority channel is looked at, sweeping or stopped.
    int priorityEveryMs = 5000;

    friend bool operator==(const ScanTiming&, const ScanTiming&) = default;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ReceiverLink.h"
#include "types/ORVATypes.h"

#include <QtGlobal>

#include <optional>

// One request of the memory conversation, as the link carries it to the radio.
struct MemoryStep
{
    enum class Kind {
        SelectVfoMode, // 07
        SelectMemoryMode, // 08
        SelectChannel, // 08 and the channel
        ReadFrequency, // 03
        ReadMode, // 04
        Tune, // set the VFO's frequency, confirmed by a report of it
        SetMode, // set the VFO's mode
        WriteChannel, // 09: the VFO into the selected channel
        ClearChannel // 0B: the selected channel blank
    };

    Kind kind = Kind::ReadFrequency;
    int channel = 0; // SelectChannel
    qint32 units = 0; // Tune: 100 Hz units below 1 GHz
    TReceiverMode mode = rmFMN; // SetMode

    friend bool operator==(const MemoryStep&, const MemoryStep&) = default;
};

// How a request ended, and what a confirmed read reported.
struct StepResult
{
    ReceiverLink::Outcome outcome = ReceiverLink::Outcome::Confirmed;
    // For a confirmed ReadFrequency: the frequency reported, 0 for a reply without digits.
    qint64 hertz = 0;
    // For a confirmed ReadMode: the mode reported.
    std::optional<TReceiverMode> mode;
    // How long the request took on the link; a whole reply wait unless told.
    int tookMs = ReceiverLink::ReplyWaitMs;
};

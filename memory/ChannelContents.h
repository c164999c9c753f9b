// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QtGlobal>

#include <optional>

// What one memory channel of the radio holds: a frequency below 1 GHz, to 100 Hz, and one of the
// four modes the radio has (AM, FM wide, FM narrow, SSB).
struct ChannelContents
{
    qint64 hertz = 0;
    TReceiverMode mode = rmFMN;

    friend bool operator==(const ChannelContents&, const ChannelContents&) = default;
};

// A channel's contents, or nothing for a blank channel.
using ChannelSlot = std::optional<ChannelContents>;

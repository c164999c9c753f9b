// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ScanChannel.h"

#include <QString>

#include <optional>

// The priority channel as the listener writes it, on the command line and in the scan panel: a
// frequency as in the frequency box, with its mode or not ("121.5:AM").
namespace ScanPriority {

// The channel, or nothing with what is wrong, worded to follow the name of the option or the
// field: "takes FREQ[:MODE], not '121.5:AM:FM': one mode at most".
std::optional<ScanChannel> parse(const QString& text, QString* problem);
// The channel as parse() reads it back: "121.5000:AM", or the frequency alone.
QString text(const ScanChannel& channel);

} // namespace ScanPriority

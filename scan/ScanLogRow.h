// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listening/ListeningRow.h"
#include "scan/ScanStop.h"

// A scan's stop as a row of the listening log. Its bookmark column names the channel and the
// list it was found in, "Tower (scan Airband)", or "scan Airband" for a channel without a name.
ListeningRow listeningRow(const ScanStop& stop);

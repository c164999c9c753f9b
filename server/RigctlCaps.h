// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

// The receiver as the network clients learn it: ranges, modes, passbands, what can be read and
// set, in the layouts of Hamlib 4.5's rigctld.
namespace Rigctl {

// \dump_state: the fixed part that every client reads, and, once the client has asked
// \chk_vfo (as Hamlib's own clients do first), the key=value lines ending in "done", which
// rigctld keeps from older clients that would not expect them.
QByteArrayView dumpState(bool withSettings);
// \dump_caps: the capabilities in words.
QByteArrayView dumpCaps();
// \get_modes: the mode names on one line, then each mode's passbands.
QByteArrayView modesAndBandwidths();

} // namespace Rigctl

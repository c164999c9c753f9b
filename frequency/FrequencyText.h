// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The display's text for a frequency below 1 GHz in hertz, read in megahertz to 100 Hz:
// GHz digit, three MHz digits, point, three kHz digits, point, the 100 Hz digit ("0145.500.0").
// The GHz digit comes from the receiver's band switch; a report that carries its own GHz digits
// shows them instead. Zero reads "Zero Boss"; a negative value shows a minus sign in place of
// the GHz digit ("-005.000.0"). The 10 Hz and 1 Hz digits are dropped, not rounded.
QString frequencyText(qint32 hertz, bool ghzSwitch);

// A full frequency in megahertz with a point and the given number of decimals, the digits
// below them dropped: "145.5000" (to the receiver's 100 Hz step, as lists and messages show
// it), "145.500000" with six (to the hertz, as CHIRP's files write it).
QString megahertzText(qint64 hertz, int decimals = 4);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class ReceiverLink;

// The one text of the radio's frequency, as the window's display and the browser remote both
// show it. With the radio connected and found, its own frequency in the display's digits with the
// band switch's GHz digit, even while a simulation runs beside it (its reports keep coming and
// win); simulating without it, the stand-in's frequency as a plain number; with neither, the
// display's word for no radio.
QString frequencyShown(const ReceiverLink& link);

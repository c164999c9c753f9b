// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class AudioChannel;
class ReceiverLink;

// What every browser shows of the radio, as one JSON message:
//   {"type":"state","ready":true,"frequency":"0145.500.0","hertz":145500000,"mode":"FMN","squelch":true}
// "frequency" is the window's display text from the same helper (link/FrequencyShown); "hertz" and "mode" are null
// while there is no radio, "squelch" while there is no audio to tell it from.
namespace RemoteState {
QByteArray state(const ReceiverLink& link, const AudioChannel* audio);
// {"type":"level","db":-23.5}
QByteArray level(double db);
} // namespace RemoteState

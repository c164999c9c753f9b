// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The audio level as Hamlib's clients read a receiver's meter. The radio's line output follows
// its AGC, so the level in dBFS stands for the signal's strength once the listener has said which
// level S9 gives (the calibration); one dB of audio is taken as one dB of signal.
namespace SignalStrength {

constexpr double DefaultS9Db = -20.0;

// Hamlib's STRENGTH: dB relative to S9, whole dB.
int strengthDb(double levelDb, double s9Db);
// Hamlib's RAWSTR: the level on a 0..255 scale, 0 at -120 dBFS or below and 255 at full scale.
int rawStrength(double levelDb);

} // namespace SignalStrength

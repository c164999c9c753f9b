// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAudioDevice>
#include <QList>
#include <QString>

#include <optional>

// The machine's sound inputs as the sound server lists them, and the one the listener chose,
// named by its description ("Built-in Audio Analog Stereo") or by its id.
namespace AudioInputs {

// The choice that opens nothing; the default.
QString noneName();
bool isNone(const QString& name);

QList<QAudioDevice> available();
// The input with that description (without regard to case) or id, if it is there now.
std::optional<QAudioDevice> find(const QString& name);
// One input a line, "description<TAB>id", for --audio-input list; "None" first.
QString listing();

} // namespace AudioInputs

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/LevelSquelch.h"
#include "audio/ModemLine.h"
#include "audio/Recorder.h"

#include <QString>

#include <optional>

// The receiver's audio as the window remembers it: the input, the squelch (from the level, or
// from a modem line), the level of S9, and the recordings (on or off, folder, format, limits). In
// a registry key of its own, as the receiver's settings key is rebuilt at every close; a value
// that cannot be read keeps its default, so nothing is opened and nothing recorded by mistake.
struct AudioSettings
{
    QString input; // a description or id; empty: "None"
    SquelchSettings squelch;
    std::optional<SquelchLine> squelchLine; // none: the squelch follows the level
    double s9Db;
    bool record = false;
    // The folder is always set: where the recordings go once recording is on.
    RecordingSettings recording;

    AudioSettings();
    friend bool operator==(const AudioSettings&, const AudioSettings&) = default;

    static AudioSettings read();
    // Throws RegistryWriteError when the settings file cannot be written.
    void write() const;

    // The recorder's settings: the folder only while recording is on.
    RecordingSettings recorderSettings() const;
};

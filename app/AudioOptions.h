// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/LevelSquelch.h"
#include "audio/ModemLine.h"
#include "audio/RecordingFile.h"

#include <QString>

#include <optional>

class QCommandLineParser;

// The command-line options for the receiver's audio in headless mode.
struct AudioOptions
{
    // --audio-input NAME: a description or id; empty when not given (nothing is opened).
    QString input;
    // --audio-input list: print the inputs and leave.
    bool listInputs = false;
    std::optional<SquelchSettings> squelch;
    std::optional<SquelchLine> squelchLine;
    // --s9-level DBFS: the level that reads as S9.
    std::optional<double> s9Level;
    // --record DIR, and its --record-format.
    QString recordFolder;
    RecordingFormat recordFormat = RecordingFormat::Flac;
};

void addAudioOptions(QCommandLineParser& parser);
// Throws std::invalid_argument with a message naming the option that is wrong.
AudioOptions readAudioOptions(const QCommandLineParser& parser);

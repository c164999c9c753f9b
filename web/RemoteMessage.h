// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// What a browser asks of the radio, read from one WebSocket text message. The reader is strict:
// one JSON object with a known "type" and exactly the members that type takes, each of its JSON
// type and range; anything else is refused with a short reason that the page shows.
//
//   {"type":"tune","hertz":145500000}    a full frequency
//   {"type":"step","hertz":-12500}       a step from where the radio is going
//   {"type":"typed","text":"145.5"}      a frequency as the listener typed it
//   {"type":"mode","mode":"FMN"}         a mode by its short name
//   {"type":"audio","on":true}           the radio's sound streamed to this browser, or not
//   {"type":"bookmarks","filter":"marine","offset":0}
//                                        the bookmarks the filter shows, a page from offset on
//   {"type":"bookmark","index":3,"hertz":156800000}
//                                        tune to the bookmark at that index of the list, which
//                                        must still be on that frequency
//   {"type":"scan","do":"start"}         start, stop, skip or lockout
//   {"type":"audio","on":true,"format":"pcm"}   the same as plain samples, for a browser without Opus
struct RemoteCommand
{
    enum class Kind {
        Tune,
        Step,
        Typed,
        Mode,
        Audio,
        Bookmarks,
        Bookmark,
        Scan,
    };
    enum class ScanAction {
        Start,
        Stop,
        Skip,
        LockOut,
    };
    Kind kind = Kind::Tune;
    qint64 hertz = 0; // Tune, Step, Bookmark
    QString text; // Typed; the filter of Bookmarks
    int index = 0; // the offset of Bookmarks, the bookmark of Bookmark
    ScanAction scan = ScanAction::Stop; // Scan
    TReceiverMode mode = rmAM; // Mode
    bool on = false; // Audio
    bool pcm = false; // Audio: plain samples rather than Opus
};

struct RemoteMessage
{
    std::optional<RemoteCommand> command;
    QString error; // why the message was refused; empty when command holds it
};

namespace RemoteMessages {
// Longer messages are refused before they are parsed: the longest real one is under 100 bytes.
inline constexpr qsizetype MaxBytes = 512;
// Typed text longer than this is no frequency.
inline constexpr qsizetype MaxTypedChars = 64;
// A filter is a few words.
inline constexpr qsizetype MaxFilterChars = 100;
// No list holds more bookmarks than this.
inline constexpr int MaxIndex = 10'000'000;
// No step or frequency beyond this: no receiver tunes there.
inline constexpr qint64 MaxHertz = 100'000'000'000;
} // namespace RemoteMessages

RemoteMessage readRemoteMessage(QByteArrayView text);

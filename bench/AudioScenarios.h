// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

// The squelch's latency over this many openings: from the first tone sample reaching the sound
// server's sink (its generation plus what the playback stream still held before it) to the
// squelch opening, in ms, with the input captured at this period.
QList<double> squelchLatencies(int openings, int periodMs);

// CPU of this process as a percentage of a core while capturing at this period, with meter and
// squelch, and then while recording FLAC; the tone comes from the virtual-r7000 program, so its
// cost is not counted.
struct CaptureCost
{
    double capturing = -1;
    double recordingFlac = -1;
};
CaptureCost captureCost(int periodMs, int seconds);

// An hour of the radio's audio fed to the audio as fast as it takes it, hiss and signals by
// turns, every signal recorded (the folder kept under a size limit): resident memory after its
// first minute and at its end.
struct FedHour
{
    double wallSeconds = 0;
    double rssAfterAMinuteMiB = 0;
    double rssAtTheEndMiB = 0;
    int recordings = 0;
};
FedHour feedAnHour();

// Tuning steps in the window against the virtual-r7000 program, with the sound input "None" and
// captured, by turns.
struct StepsWithAudio
{
    QList<double> offMs;
    QList<double> onMs;
};
StepsWithAudio tuningStepsWithAudio(int presses);

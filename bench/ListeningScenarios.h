// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/ProcessLoad.h"

#include <QList>

#include <optional>

// The listening log's cost, against the virtual-r7000 program at 9600 baud.

// How much of the listening log runs.
enum class ListeningState {
    // The window's recorder unhooked from the link by the bench (the window has no switch for it).
    Off,
    // As the window starts: the recorder follows the link and the history keeps its file; the
    // log window closed and no --listening-log file.
    Recording,
    // Recording, the log window open, and a --listening-log file appended to as the program
    // does when given one.
    Active,
};

// Tuning steps in one session, the states taken by turns, a block of presses in each, so that
// whatever else the machine does falls on all of them alike: presses in each state (made up to
// whole blocks), then restEndingPresses in each of off and active.
struct ListeningRoundTrips
{
    // Steps 110 ms apart: the radio never rests long enough for a row.
    QList<double> offMs;
    QList<double> recordingMs;
    QList<double> activeMs;
    // Each step after the radio stayed a little longer than the minimum rest, so that in the
    // active state the step ends a rest and makes a row.
    QList<double> restEndingOffMs;
    QList<double> restEndingActiveMs;
    int restWaitMs = 0; // how long the radio stayed before each of them
    int restRows = 0; // the rows those steps made
};
ListeningRoundTrips roundTripsWithListeningLog(int presses, int restEndingPresses);

// The radio's own scan over part of the air band, a step every 50 ms, with three active
// frequencies: 120 steps and three rests of 3 s, 15 s a sweep, so that each half of a run of
// 30 s or any multiple of it holds the same sweeps.
inline constexpr qint64 ScanLowHz = 118'000'000;
inline constexpr qint64 ScanHighHz = 121'050'000;
inline constexpr qint64 ScanStepHz = 25'000;
inline const QList<qint64> ScanActiveHz{118'100'000, 119'700'000, 120'900'000};

enum class Broadcasts {
    Scan, // the scan above
    Flood, // the dial turned faster than the line carries (DialFlood)
};

// The radio broadcasting for that long with the listening log in that state: what the whole
// program used, and the rows made.
struct ListeningFlood
{
    ProcessLoad load;
    int reports = 0; // frequency reports the link passed on
    int departures = 0; // times the dial left an active frequency, as the link reported it
    int rows = 0; // rows the recorder made
    int strayRows = 0; // of those, rows at a frequency that is not active
    int fileRows = 0; // rows the --listening-log file gained
    // With the log window open: the rows its table gained, and those it held at the end.
    std::optional<int> windowRowsGained;
    std::optional<int> windowRows;
};
ListeningFlood broadcastsWithListeningLog(Broadcasts broadcasts, ListeningState state, int seconds);

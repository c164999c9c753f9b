// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// The measurements made against the virtual receiver, each run as the separate virtual-r7000
// program, whose output is paced at the line's baud rate like a real receiver's.

// The bytes a tuning step puts on the line before its frequency is known: the set frame (11),
// the two read frames (6 each), their bus echoes (23) and the first reply (11).
inline constexpr int TuningStepLineBytes = 57;
// 8N1: a start bit, eight data bits and a stop bit.
inline constexpr int BitsPerByte = 10;
inline double lineTimeMs(qint64 bytes, int baud)
{
    return double(bytes) * BitsPerByte * 1000 / baud;
}
inline double lineFloorMs(int baud)
{
    return lineTimeMs(TuningStepLineBytes, baud);
}

struct CpuUse
{
    double wallMs = 0;
    double cpuMs = 0;
};

// One session's tuning: arrow presses on the 10 kHz pair, up and down by turns, then PageUp
// presses over the 10 kHz digit, each ten steps up. The milliseconds from each press until the
// window's frequency moved by all of it.
struct TuningRoundTrips
{
    QList<double> stepMs;
    QList<double> pageUpMs;
};
TuningRoundTrips tuningRoundTrips(int baud, int presses);

// The same radio for both: our tuning steps, then rigctl's set-and-read exchanges.
struct Comparison
{
    QList<double> oursMs;
    QList<double> rigctlMs;
};
Comparison compareWithRigctl(int baud, int exchanges);

// Switching on beside a radio that says nothing: the whole search, until it gave up.
CpuUse failedSearch();

// Connected to a radio at 9600 baud that sends nothing of its own, for that long.
CpuUse connectedIdle(int ms);

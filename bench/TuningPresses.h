// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class ReceiverSession;

// Tuning steps in the window, the measure of what the monitor and the listening log cost a
// step. They run at this rate, whose steps are short enough for a small cost to show.
inline constexpr int CostBaud = 9600;

// Flicks the switch and lets the connection's own traffic pass; throws BenchError when the
// radio is not found.
void connectOrThrow(ReceiverSession& session);

// One press of an arrow of the 10 kHz pair: the milliseconds until the window's frequency moved.
double pressStep(ReceiverSession& session, bool up);

// Presses up and down by turns, each followed by time for the step's second reply to pass, so
// that each starts on a quiet line.
QList<double> pressSteps(ReceiverSession& session, int presses);

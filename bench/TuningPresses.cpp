// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/TuningPresses.h"

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "bench/ReceiverSession.h"

namespace {

// Measures single 10 kHz steps in a session that has been connected and left 200 ms to settle,
// giving each press a limit of 5 s.
constexpr qint64 StepHz = 10'000;
// Long enough for a step's second reply to pass at 9600 baud.
constexpr int SettleMs = 110;
constexpr int TimeoutMs = 5000;

} // namespace

void connectOrThrow(ReceiverSession& session)
{
    if (!session.connect())
        throw BenchError(QStringLiteral("the window did not find the virtual receiver"));
    runEventLoop(200);
}

double pressStep(ReceiverSession& session, bool up)
{
    return session.step("frequd10K", up, StepHz, TimeoutMs);
}

// The first press goes up, so an even number of presses ends on the starting frequency.
QList<double> pressSteps(ReceiverSession& session, int presses)
{
    QList<double> samples;
    for (int i = 0; i < presses; ++i) {
        samples.append(pressStep(session, i % 2 == 0));
        runEventLoop(SettleMs);
    }
    return samples;
}

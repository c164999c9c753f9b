// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>

class RadioProgram;

// The virtual receiver's front-panel dial turned faster than the line can carry its broadcasts:
// nine tunes every 100 ms, a little more than the 87 broadcasts a second a 9600 baud line
// carries, so the line never rests while it runs; the receiver queues the rest. Each tune moves
// the dial, so the radio never stays on a frequency.
class DialFlood
{
public:
    explicit DialFlood(RadioProgram& radio);

    void start() { m_timer.start(100); }
    void stop() { m_timer.stop(); }
    int tunes() const { return m_tunes; }

private:
    void turn();

    RadioProgram& m_radio;
    QTimer m_timer;
    int m_tunes = 0;
};

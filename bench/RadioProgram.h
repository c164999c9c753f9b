// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/unit/virtual-r7000/RadioProcess.h"

#include <QString>

class ReceiverLink;

// The virtual receiver program at that baud rate, listed in the port map of the bench's own
// configuration folder. It acknowledges set commands when ack is set, as rigctl needs; a real
// IC-R7000 is not known to.
class RadioProgram
{
public:
    RadioProgram(int baud, bool ack);

    QString portName() const { return m_portName; }
    QString devicePath() const { return m_process.devicePath(); }
    // A front-panel command (tune, mode, memory, ...), and the next line the panel shows.
    void command(const QString& line) { m_process.command(line); }
    QString readLine() { return m_process.readLine(); }
    // Opens the link on this radio's port and waits until the search has found it; throws
    // BenchError when it does not.
    void openLink(ReceiverLink& link, int baud) const;

private:
    RadioProcess m_process;
    QString m_portName;
};

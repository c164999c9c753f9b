// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class VirtualR7000;

namespace virtualr7000 {

// The front panel's memory commands:
//   memory | memory N HZ MODE | memory N clear | recall N | vfo | blank none|fa|empty
//   | mute N | hangup N
struct MemoryPanelAnswer
{
    bool handled = false; // the words were a memory command, done or refused
    QString problem; // empty when it was done
    QString said; // what the panel shows its operator
};

MemoryPanelAnswer executeMemoryCommand(VirtualR7000& radio, const QStringList& words);

// The memory commands, one a line, as "help" gives them.
QString memoryHelpText();

} // namespace virtualr7000

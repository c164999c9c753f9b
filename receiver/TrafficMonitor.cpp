// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver/TfrmReceiver.h"

#include "monitor/TfrmMonitor.h"
#include "platform/widgets/WindowDoor.h"

// Gives openWindow the kept pointer and a maker that builds the monitor on the link.
void TfrmReceiver::mnuMonitorClick()
{
    openWindow(m_monitor, this, [this] { return new TfrmMonitor(link, this); });
}

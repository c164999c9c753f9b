// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver/TfrmReceiver.h"

#include "monitor/TfrmMonitor.h"
#include "platform/widgets/ScreenFit.h"

void TfrmReceiver::mnuMonitorClick()
{
    // One monitor beside the window, not modal: choosing the item again brings it to the front.
    if (!m_monitor) {
        m_monitor = new TfrmMonitor(link, this);
        placeOver(m_monitor, this);
    }
    m_monitor->show();
    m_monitor->raise();
    m_monitor->activateWindow();
}

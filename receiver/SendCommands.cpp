// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands to the radio: set frequency, set mode and the read-mode request.

#include "receiver/TfrmReceiver.h"

#include "link/ReceiverLink.h"

void TfrmReceiver::SendFrequency(qint32 units)
{
    if (!GetReady())
        return;
    link->sendFrequency(units);
}

void TfrmReceiver::SendMode(TReceiverMode mode)
{
    if (FSimulation)
        return;
    const auto setting = link->sendMode(mode);
    if (!setting)
        return;
    FMode = setting->mode;
    PublishChanges();
    // Selecting another item raises the selector's click, which sends the same frame once more.
    rgMode->setItemIndex(setting->selectorItem);
}

TReceiverMode TfrmReceiver::GetMode()
{
    // The reply is not awaited: the mode broadcast handler keeps FMode up to date.
    if (!FSimulation)
        link->requestMode();
    return FMode;
}

void TfrmReceiver::SetMode(TReceiverMode Value)
{
    FMode = Value;
    PublishChanges();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands to the radio: set frequency, set mode and the read-mode request, all
// through the link's queue.

#include "receiver/TfrmReceiver.h"

#include "link/ReceiverLink.h"
#include "platform/serial/PortErrors.h"

#include <QScopedValueRollback>

void TfrmReceiver::SendFrequency(qint32 units)
{
    if (!GetReady())
        return;
    link->setFrequency(units);
}

void TfrmReceiver::SendMode(TReceiverMode mode)
{
    if (FSimulation())
        return;
    const auto setting = CivFrame::modeSetting(mode);
    if (!setting)
        return;
    // A mode chosen on a closed port cannot go out: that is the port's error, as for any send.
    if (!link->isOpen())
        throw PortNotOpenError(link->portName());
    const QScopedValueRollback changing(m_changingMode, true);
    link->setMode(mode);
    // Selecting another item raises the selector's click, which sends the same frame once more.
    rgMode->setItemIndex(setting->selectorItem);
}

TReceiverMode TfrmReceiver::GetMode()
{
    // Answers at once with the mode held; the radio's reply, when it comes, updates it. While
    // simulating the link's stand-in answers, and nothing goes on the line.
    link->readMode();
    return FMode();
}

void TfrmReceiver::SetMode(TReceiverMode Value)
{
    // Taken as known, without a frame, and without moving the selector.
    const QScopedValueRollback changing(m_changingMode, true);
    link->setKnownMode(Value);
}

TReceiverMode TfrmReceiver::FMode() const
{
    return link->mode().value_or(rmAM);
}

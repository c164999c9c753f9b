// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands to the radio: set frequency, set mode and the read-mode request, all
// through the link's queue.

#include "receiver/TfrmReceiver.h"

#include "link/ReceiverLink.h"
#include "platform/serial/PortErrors.h"

#include <QScopedValueRollback>

#include <memory>
#include <optional>

void TfrmReceiver::SendFrequency(qint32 units)
{
    if (!GetReady())
        return;
    link->setFrequency(units);
}

bool TfrmReceiver::SendMode(TReceiverMode mode)
{
    const auto setting = CivFrame::modeSetting(mode);
    if (!setting)
        return false;
    const QScopedValueRollback changing(m_changingMode, true);
    // How the request ended before the call returned: it was refused or could not be sent.
    const auto atOnce = std::make_shared<std::optional<ReceiverLink::Outcome>>();
    link->selectMode(mode, [atOnce](ReceiverLink::Outcome outcome) { atOnce->emplace(outcome); });
    // A mode chosen on a closed port cannot go out: that is the port's error, as for any send.
    if (*atOnce == ReceiverLink::Outcome::NotSent && !link->isOpen())
        throw PortNotOpenError(link->portName());
    // The stand-in keeps its own mode, and the selector stays as it is.
    if (*atOnce == ReceiverLink::Outcome::Refused)
        return false;
    // Selecting another item raises the selector's click, which sends the same frame once more.
    rgMode->setItemIndex(setting->selectorItem);
    return true;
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

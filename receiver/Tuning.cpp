// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning from code and from the decade arrows, the mode selector, the knob and simulation.

#include "receiver/TfrmReceiver.h"

#include "link/BandPlan.h"
#include "link/ReceiverLink.h"

using BandPlan::OneGHz;

void TfrmReceiver::SetFrequency(qint64 Value)
{
    if (FSimulation || !FOpen) {
        FSimFreq = Value;
        ledOpFreq->setText(QString::number(Value));
        PublishChanges();
        return;
    }
    // The reply taken in by the query brings FFreq, and the refresh shows it with the band digit.
    if (const auto target = BandPlan::target(Value)) {
        SendFrequency(target->units);
        SetGhzSwitch(target->ghzBand);
        QueryFrequency();
    }
    PublishChanges();
}

qint64 TfrmReceiver::GetFrequency()
{
    if (FSimulation) {
        ledOpFreq->setText(QString::number(FSimFreq));
        return FSimFreq;
    }
    if (FOpen)
        return BandPlan::fullFrequency(FFreq, swGHz);
    return FSimFreq;
}

bool TfrmReceiver::GetSimulation() const
{
    return FSimulation;
}

void TfrmReceiver::SetSimulation(bool Value)
{
    FSimulation = Value;
    cbSim->setChecked(Value);
    mnuSimOn->setChecked(Value);
    mnuSimOff->setChecked(!mnuSimOn->isChecked());
    PublishChanges();
}

void TfrmReceiver::StepFrequency(ArrowPair::Direction direction, qint32 step)
{
    const qint64 hertz = FFreq + (direction == ArrowPair::Direction::Up ? step : -step);
    // The frame carries seven unsigned digits of 100 Hz: anything outside them would tune the
    // radio somewhere else than asked.
    if (hertz < 0 || hertz >= OneGHz)
        return;
    SendFrequency(qint32(hertz / 100));
    QueryFrequency();
}

void TfrmReceiver::fregGhzudChangingEx(ArrowPair::Direction direction)
{
    // The band is the receiver's own switch: nothing is sent, the display follows at the next tick.
    SetGhzSwitch(direction == ArrowPair::Direction::Up);
}

void TfrmReceiver::SetGhzSwitch(bool on)
{
    swGHz = on;
    link->setGhzBand(on);
    PublishChanges();
}

void TfrmReceiver::frequd100MegChangingEx(ArrowPair::Direction direction)
{
    StepFrequency(direction, 100'000'000);
}

void TfrmReceiver::frequd10MegChangingEx(ArrowPair::Direction direction)
{
    StepFrequency(direction, 10'000'000);
}

void TfrmReceiver::frequd1MegChangingEx(ArrowPair::Direction direction)
{
    StepFrequency(direction, 1'000'000);
}

void TfrmReceiver::frequp100KChangingEx(ArrowPair::Direction direction)
{
    StepFrequency(direction, 100'000);
}

void TfrmReceiver::frequd10KChangingEx(ArrowPair::Direction direction)
{
    StepFrequency(direction, 10'000);
}

void TfrmReceiver::freqUD1KChangingEx(ArrowPair::Direction direction)
{
    StepFrequency(direction, 1'000);
}

void TfrmReceiver::frequd100ChangingEx(ArrowPair::Direction direction)
{
    StepFrequency(direction, 100);
}

void TfrmReceiver::rgModeClick()
{
    const int item = rgMode->itemIndex();
    if (item < 0)
        return;
    SendMode(TReceiverMode(item));
}

void TfrmReceiver::knobFreqChange()
{
    sbReceiverPanel1->setText(QString::number(knobFreq->value()));
}

void TfrmReceiver::cbSimClick()
{
    SetSimulation(cbSim->isChecked());
}

void TfrmReceiver::mnuSimOnClick()
{
    SetSimulation(mnuSimOn->isChecked());
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning from code and from the decade arrows, the mode selector, the knob and simulation.

#include "receiver/TfrmReceiver.h"

#include "frequency/BandPlan.h"
#include "link/ReceiverLink.h"

void TfrmReceiver::SetFrequency(qint64 Value)
{
    // Code that writes the property has set the radio's band switch for the frequency, so the GHz
    // box follows it; one outside the bands is dropped without a word. The radio's confirming
    // report brings the frequency, and the refresh shows it with the band digit. Without a radio
    // the link holds the value, and the stand-in takes any.
    link->tuneTo(Value, {}, ReceiverLink::BandSwitch::Follows);
}

qint64 TfrmReceiver::GetFrequency() const
{
    // Without a radio or the stand-in, the frequency held.
    return link->currentFrequency().value_or(FSimFreq());
}

bool TfrmReceiver::GetSimulation() const
{
    return FSimulation();
}

void TfrmReceiver::SetSimulation(bool Value)
{
    link->setSimulation(Value);
    cbSim->setChecked(Value);
    mnuSimOn->setChecked(Value);
    mnuSimOff->setChecked(!mnuSimOn->isChecked());
}

bool TfrmReceiver::FSimulation() const
{
    return link->simulating();
}

qint64 TfrmReceiver::FFreq() const
{
    return link->frequency();
}

qint64 TfrmReceiver::FSimFreq() const
{
    return link->simulatedFrequency();
}

bool TfrmReceiver::swGHz() const
{
    return link->ghzBand();
}

void TfrmReceiver::StepFrequency(ArrowPair::Direction direction, qint32 step)
{
    TuneBy(direction == ArrowPair::Direction::Up ? step : -qint64(step));
}

void TfrmReceiver::TuneBy(qint64 hertz)
{
    // From where the queued tunes leave the radio, not from a report that may still be on its way.
    link->tuneBy(hertz, [this](ReceiverLink::Outcome outcome) {
        if (outcome == ReceiverLink::Outcome::Refused && FOpen)
            ShowNotice(BandPlan::outsideTheBands());
    });
}

void TfrmReceiver::fregGhzudChangingEx(ArrowPair::Direction direction)
{
    // The band is the receiver's own switch: nothing is sent, the display follows at the next tick.
    SetGhzSwitch(direction == ArrowPair::Direction::Up);
}

void TfrmReceiver::SetGhzSwitch(bool on)
{
    link->setGhzBand(on);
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

void TfrmReceiver::knobFreqChange(int detents)
{
    // The knob is the tuning dial: one detent is one step of the digit under the display's
    // cursor, taken as the wheel over that digit takes it.
    ledOpFreqCellStepped(ledOpFreq->cursorCell(), detents);
}

void TfrmReceiver::cbSimClick()
{
    SetSimulation(cbSim->isChecked());
}

void TfrmReceiver::mnuSimOnClick()
{
    SetSimulation(mnuSimOn->isChecked());
}

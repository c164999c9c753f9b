// The window's commands to the radio: set frequency, set mode and the read-mode request.

#include "receiver/TfrmReceiver.h"

#include "link/CivFrame.h"
#include "platform/serial/ComPort.h"

void TfrmReceiver::SendFrequency(qint32 units)
{
    if (!GetReady())
        return;
    pdComPort->output(CivFrame::setFrequency(units));
}

void TfrmReceiver::SendMode(TReceiverMode mode)
{
    if (FSimulation)
        return;
    const auto setting = CivFrame::modeSetting(mode);
    if (!setting)
        return;
    pdComPort->output(SetRadio + char(CivFrame::SetMode) + setting->data + CivFrame::EndOfFrame);
    FMode = setting->mode;
    // Selecting another item raises the selector's click, which sends the same frame once more.
    rgMode->setItemIndex(setting->selectorItem);
}

TReceiverMode TfrmReceiver::GetMode()
{
    // The reply is not awaited: the mode broadcast handler keeps FMode up to date.
    if (!FSimulation)
        pdComPort->output(SetRadio + char(CivFrame::ReadMode) + CivFrame::EndOfFrame);
    return FMode;
}

void TfrmReceiver::SetMode(TReceiverMode Value)
{
    FMode = Value;
}

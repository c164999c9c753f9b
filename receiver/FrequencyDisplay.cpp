// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency display and its refresh.

#include "receiver/TfrmReceiver.h"

#include "frequency/FrequencyText.h"

void TfrmReceiver::ShowFrequency(qint32 value)
{
    ledOpFreq->setText(frequencyText(value, swGHz()));
}

void TfrmReceiver::tmrRefreshTimer()
{
    ShowFrequency(qint32(FFreq()));
}

void TfrmReceiver::ShowCurrentFrequency()
{
    if (FOpen)
        ShowFrequency(qint32(FFreq()));
    else
        ledOpFreq->setText(QString::number(GetFrequency()));
}

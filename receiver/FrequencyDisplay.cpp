// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency display and its refresh.

#include "receiver/TfrmReceiver.h"

#include "frequency/FrequencyText.h"
#include "link/FrequencyShown.h"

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
    // The browser remote's page shows the same text from the same helper.
    ledOpFreq->setText(frequencyShown(*link));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/FrequencyShown.h"

#include "frequency/FrequencyText.h"
#include "link/ReceiverLink.h"

// Picks the text from the link's state at the call; a reported frequency fits the qint32, as
// decodeFrequency() refuses larger ones.
QString frequencyShown(const ReceiverLink& link)
{
    if (link.isOpen() && link.found())
        return frequencyText(qint32(link.frequency()), link.ghzBand());
    if (link.simulating())
        return QString::number(link.simulatedFrequency());
    return QStringLiteral("NoReceiver");
}

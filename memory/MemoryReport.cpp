// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/MemoryReport.h"

#include "memory/ChannelFrequency.h"
#include "memory/ChannelList.h"
#include "memory/ChannelMode.h"

#include <QStringList>

namespace {

// Turns the outcome of a memory conversation into text for the operator. summary() starts with how
// the conversation ended, passes the channel lists through addList(), which drops the empty ones,
// words the failures one by one, closes with the state of the VFO, and joins it all with newlines.
void addList(QStringList& lines, const char* label, const QList<int>& channels)
{
    if (!channels.isEmpty())
        lines.append(QStringLiteral("%1: %2.").arg(QLatin1String(label), channelListText(channels)));
}

} // namespace

QString MemoryReport::summary() const
{
    QStringList lines;
    switch (end) {
    // A run that reached its end gets no line, so a Done report with nothing in its lists, no
    // failures and no foundVfo gives an empty string.
    case End::Done:
        break;
    case End::Cancelled:
        lines.append(QStringLiteral("Cancelled."));
        break;
    case End::Stopped:
        lines.append(QStringLiteral("Stopped: %1.").arg(problem));
        break;
    case End::Lost:
        lines.append(QStringLiteral("The connection to the radio was lost."));
        break;
    }
    addList(lines, "Read", read);
    addList(lines, "Blank", blank);
    addList(lines, "Written and verified", verified);
    addList(lines, "Written, but the radio holds something else", differs);
    addList(lines, "Written, not verified", written);
    // QMap iterates in key order, so the failures come out by ascending channel number.
    for (auto failure = failed.cbegin(); failure != failed.cend(); ++failure)
        lines.append(QStringLiteral("Channel %1: %2.").arg(failure.key()).arg(failure.value()));
    addList(lines, "Not done", notReached);
    if (foundVfo) {
        const QString vfo = channelFrequencyText(foundVfo->hertz) + QLatin1Char(' ') + channelModeName(foundVfo->mode);
        // The restored flag counts only when foundVfo is set; its default of true is otherwise not
        // shown.
        lines.append(restored ? QStringLiteral("The radio is back in VFO mode at %1.").arg(vfo)
                              : QStringLiteral("The radio could not be put back in VFO mode at %1.").arg(vfo));
    }
    return lines.join(QLatin1Char('\n'));
}

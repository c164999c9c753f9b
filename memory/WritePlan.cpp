// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/WritePlan.h"

#include "memory/ChannelList.h"

#include <QStringList>

// Sorts the pending rows by what writing them will do to the radio and words the result for the
// operator. planWrites() puts each row into writes and into exactly one of the four channel lists,
// from which summary() makes its lines.
WritePlan planWrites(const QList<MemoryChannel>& pending)
{
    WritePlan plan;
    for (const MemoryChannel& row : pending) {
        if (!row.pending())
            continue;
        plan.writes.append({row.number, row.contents});
        // The order of the tests matters: an emptied row counts as cleared whether or not the
        // channel was read, and row.radio is consulted only once radioKnown is true.
        if (!row.contents)
            plan.cleared.append(row.number);
        else if (!row.radioKnown)
            plan.unread.append(row.number);
        else if (row.radio)
            plan.overwritten.append(row.number);
        else
            plan.filled.append(row.number);
    }
    return plan;
}

QString WritePlan::summary() const
{
    QStringList lines;
    const auto add = [&lines](const char* label, const QList<int>& channels) {
        if (!channels.isEmpty())
            lines.append(QStringLiteral("%1: %2.").arg(QLatin1String(label), channelListText(channels)));
    };
    add("Channels overwritten", overwritten);
    add("Channels not read, overwritten whatever they hold", unread);
    add("Blank channels filled", filled);
    add("Channels cleared", cleared);
    if (lines.isEmpty())
        return QStringLiteral("Nothing to write.");
    return lines.join(QLatin1Char('\n'));
}

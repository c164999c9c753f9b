// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "memory/MemoryChannel.h"
#include "memory/MemoryJob.h"

#include <QList>
#include <QString>

// What writing the pending rows will change on the radio, for the operator to agree to first.
struct WritePlan
{
    QList<int> overwritten; // holding something now, as last read
    QList<int> unread; // not read: whatever they hold is replaced
    QList<int> filled; // blank now, as last read
    QList<int> cleared;
    QList<MemoryJob::ChannelWrite> writes; // in channel order

    bool isEmpty() const { return writes.isEmpty(); }
    // "Channels overwritten: 5, 7. Channels cleared: 12." and so on, one line a kind.
    QString summary() const;
};

WritePlan planWrites(const QList<MemoryChannel>& pending);

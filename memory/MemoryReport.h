// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "memory/ChannelContents.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What a memory conversation did, channel by channel, and how it left the radio.
struct MemoryReport
{
    enum class End {
        Done,
        Cancelled, // by the operator, after the channel in hand
        Stopped, // the radio refused a mode or stopped answering: problem says which
        Lost // the port closed: nothing more could be sent
    };

    End end = End::Done;
    QString problem;

    QList<int> read; // holding a frequency
    QList<int> blank;
    QList<int> verified; // written and read back as written
    QList<int> differs; // written, and read back holding something else
    QList<int> written; // taken by the radio, not read back
    QMap<int, QString> failed; // not read, or not written, and why
    QList<int> notReached; // never started: cancelled, stopped or lost before them

    // The VFO as the conversation found it, when it had to be put back; and whether it was.
    std::optional<ChannelContents> foundVfo;
    bool restored = true;

    // In words for the operator: how it ended, then every list that is not empty.
    QString summary() const;
};

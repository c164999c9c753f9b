// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/FrequencyRow.h"
#include "memory/ChannelContents.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class MemoryTable;

// Rows of an exchange file (CHIRP's CSV, Gqrx's bookmarks) as this radio's channels, and the
// channels as rows. A row keeps its location when the file gives one; rows without one take the
// channels from 1 on that neither the file nor `occupied` (what the table already holds) fills. Whatever cannot go into
// this radio (a location outside 1 to 99, a location given twice, a frequency outside the channels' band, a mode it
// does not have, no channel left) is listed with the reason, beside what the file's own reader refused.
struct ChannelImport
{
    QMap<int, ChannelContents> channels;
    QMap<int, QString> names;
    QList<RejectedRow> rejected;
};

ChannelImport channelsFromRows(const FrequencyImport& import, const QString& fileText, const QSet<int>& occupied = {});

// A file read and its rows made channels, all of it away from any window, so that it may run on a
// thread of its own. error says why the file could not be read at all; nothing is imported then.
struct ChannelFileImport
{
    QString error;
    ChannelImport import;
};
ChannelFileImport importChannelFile(const QString& path, const QSet<int>& occupied);

// The channels that hold something, with their names, in channel order.
QList<FrequencyRow> rowsFromTable(const MemoryTable& table);

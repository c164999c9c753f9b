// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelImport.h"

#include "formats/FrequencyFile.h"
#include "formats/TextLines.h"
#include "memory/ChannelFrequency.h"
#include "memory/MemoryTable.h"
#include "platform/application/Errors.h"

#include <optional>

namespace {

// The radio's SSB is its one mode for CW and either sideband.
std::optional<TReceiverMode> channelMode(TReceiverMode mode)
{
    switch (mode) {
    case rmAM:
    case rmFMW:
    case rmFMN:
    case rmSSB:
        return mode;
    case rmCW:
    case rmLSB:
    case rmUSB:
        return rmSSB;
    default:
        return std::nullopt;
    }
}

} // namespace

// Places the rows in two passes: first those that name a channel, then the rest in the free
// channels. A row without a channel therefore cannot take one that a later line asks for.
ChannelImport channelsFromRows(const FrequencyImport& import, const QString& fileText, const QSet<int>& occupied)
{
    ChannelImport result;
    result.rejected = import.rejected;
    // Split once: a file of many rows may have most of them refused.
    const QList<QStringView> lines = TextLines::split(fileText);
    // Line numbers start at 1 and the list at 0. value() gives an empty text, not a failure, for a
    // line outside the list.
    const auto reject = [&](const ReadRow& read, const QString& reason) {
        result.rejected.append({read.line, lines.value(read.line - 1).trimmed().toString(), reason});
    };

    QList<ReadRow> unplaced;
    QMap<int, int> placedFrom; // channel: the line it came from
    for (const ReadRow& read : import.rows) {
        const ChannelFrequency frequency = checkChannelFrequency(read.row.hertz);
        const std::optional<TReceiverMode> mode = channelMode(read.row.mode);
        if (!frequency.ok()) {
            reject(read, frequency.error);
        } else if (!mode) {
            reject(read, QStringLiteral("this radio has no such mode"));
        } else if (!read.row.location) {
            unplaced.append(read);
        } else if (const int channel = *read.row.location; !MemoryTable::isChannel(channel)) {
            reject(read,
                   QStringLiteral("channel %1: this radio has channels %2 to %3")
                       .arg(channel)
                       .arg(MemoryTable::FirstChannel)
                       .arg(MemoryTable::LastChannel));
        } else if (placedFrom.contains(channel)) {
            // The first line to name a channel keeps it. Channels in occupied are not refused
            // here: a row that names one still gets it.
            reject(
                read,
                QStringLiteral("channel %1 is already taken by line %2").arg(channel).arg(placedFrom.value(channel)));
        } else {
            placedFrom.insert(channel, read.line);
            result.channels.insert(channel, {frequency.hertz, *mode});
            if (!read.row.name.isEmpty())
                result.names.insert(channel, MemoryTable::cleanName(read.row.name));
        }
    }
    // Carried on from row to row and never moved back. If channels 1 and 2 are taken, the first
    // unplaced row gets 3; the next search finds 3 in the result and goes on to 4.
    int next = MemoryTable::FirstChannel;
    for (const ReadRow& read : std::as_const(unplaced)) {
        while (next <= MemoryTable::LastChannel && (result.channels.contains(next) || occupied.contains(next)))
            ++next;
        if (next > MemoryTable::LastChannel) {
            reject(read, QStringLiteral("no channel left: this radio has %1").arg(MemoryTable::ChannelCount));
            // Goes on instead of stopping, so that each remaining row is listed as refused.
            continue;
        }
        // Only rows whose frequency and mode passed the first pass are in unplaced, so the mode
        // has a value here.
        result.channels.insert(next, {checkChannelFrequency(read.row.hertz).hertz, *channelMode(read.row.mode)});
        if (!read.row.name.isEmpty())
            result.names.insert(next, MemoryTable::cleanName(read.row.name));
    }
    // The refusals come from the file's reading and from both passes, so they are not yet in line
    // order.
    sortByLine(result.rejected);
    return result;
}

ChannelFileImport importChannelFile(const QString& path, const QSet<int>& occupied)
{
    QString text;
    try {
        text = FrequencyFile::readText(path);
    } catch (const Error& error) {
        // Either the error is filled and the import empty, or the other way round; refused rows
        // are no error and travel inside the import.
        return {error.message(), {}};
    }
    const FrequencyFile::Contents contents = FrequencyFile::read(text);
    if (!contents.import.error.isEmpty())
        return {contents.import.error, {}};
    return {{}, channelsFromRows(contents.import, text, occupied)};
}

QList<FrequencyRow> rowsFromTable(const MemoryTable& table)
{
    QList<FrequencyRow> rows;
    for (int number = MemoryTable::FirstChannel; number <= MemoryTable::LastChannel; ++number) {
        const MemoryChannel& channel = table.channel(number);
        // Blank channels make no row, even when they have a name. Each row written carries its
        // channel number, so importing the rows again puts them back in the same channels.
        if (!channel.contents)
            continue;
        FrequencyRow row;
        row.location = number;
        row.name = channel.name;
        row.hertz = channel.contents->hertz;
        row.mode = channel.contents->mode;
        rows.append(row);
    }
    return rows;
}

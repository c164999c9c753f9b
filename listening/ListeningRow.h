// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One rest of the radio: it came to a frequency and stayed there. Written as a CSV row under
// the header Start,Hertz,Mode,Seconds,Bookmark,Recordings: the start as ISO 8601 local time with
// its UTC offset, the full frequency in hertz, the mode's short name (empty while the mode is not
// known), how long it stayed to a tenth of a second, the name of the bookmark on that frequency,
// and the paths of the recordings made during it, one a line (a rest may hear several openings
// of the squelch). Rows written before there were recordings have no last field.
struct ListeningRow
{
    QDateTime start;
    qint64 hertz = 0;
    std::optional<TReceiverMode> mode;
    qint64 restMs = 0;
    QString bookmark;
    QStringList recordings;

    friend bool operator==(const ListeningRow&, const ListeningRow&) = default;
};

namespace ListeningCsv {

const QStringList& header();
// The header of the files written before there were recordings, which still load.
const QStringList& headerWithoutRecordings();
QStringList fields(const ListeningRow& row);
// The row of those fields, or why they are none.
std::optional<ListeningRow> row(const QStringList& fields, QString* problem);

// "2025-03-01T14:03:05+01:00"
QString timeText(const QDateTime& time);
// "3.0"
QString secondsText(qint64 ms);

} // namespace ListeningCsv

// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/TrafficRow.h"

#include <QDateTime>

// Formats the parts of a traffic row as text and joins them into one line, so that whatever uses
// lineText() gets the same columns in the same order.
QString directionText(TrafficRow::Direction direction)
{
    return direction == TrafficRow::Direction::Sent ? QStringLiteral("sent") : QStringLiteral("received");
}

QString directionText(const TrafficRow& row)
{
    // An opening still carries a direction value, by default Received, which must not show.
    return row.kind == TrafficRow::Kind::Opening ? QString() : directionText(row.direction);
}

QString timeText(qint64 clockMs)
{
    return QDateTime::fromMSecsSinceEpoch(clockMs).toString(QStringLiteral("hh:mm:ss.zzz"));
}

QString hexText(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

QString lineText(const TrafficRow& row)
{
    return timeText(row.clockMs) + QLatin1Char('\t') + directionText(row) + QLatin1Char('\t') + hexText(row.bytes)
        + QLatin1Char('\t') + row.meaning;
}

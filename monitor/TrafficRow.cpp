// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/TrafficRow.h"

QString directionText(TrafficRow::Direction direction)
{
    return direction == TrafficRow::Direction::Sent ? QStringLiteral("sent") : QStringLiteral("received");
}

QString hexText(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

QString lineText(const TrafficRow& row)
{
    return QString::number(row.ms) + QLatin1Char('\t') + directionText(row.direction) + QLatin1Char('\t')
        + hexText(row.bytes) + QLatin1Char('\t') + row.meaning;
}

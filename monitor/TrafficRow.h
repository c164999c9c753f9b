// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One line of the traffic monitor: a frame, a run of bytes that form no frame, or a collision,
// with when it was on the line and which way it went; or the mark of an opening of the port.
struct TrafficRow
{
    enum class Direction {
        Sent,
        Received,
    };
    enum class Kind {
        Frame,
        // A received frame identical to one we had just sent: the one-wire bus returned it.
        Echo,
        // Bytes that form no frame (noise, a baud mismatch, a frame broken off or too long).
        Noise,
        // A collision byte (FC), with whatever part of a frame came before it.
        Collision,
        // No traffic: the port was opened here, so that each opening's rows stand apart.
        Opening,
    };

    qint64 clockMs = 0; // when, on the wall clock: milliseconds since 1970 (UTC)
    Direction direction = Direction::Received;
    Kind kind = Kind::Frame;
    QByteArray bytes;
    QString meaning;
};

QString directionText(TrafficRow::Direction direction);
// The row's direction as the table shows it: none for an opening.
QString directionText(const TrafficRow& row);
// Local time of day to the millisecond: "14:02:07.015".
QString timeText(qint64 clockMs);
// Upper-case hex, bytes separated by spaces: "FE FE 08 01 03 FD".
QString hexText(QByteArrayView bytes);
// The row as one line of text, its columns separated by tabs, without a line end.
QString lineText(const TrafficRow& row);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

class ListeningHistory;

// The listening log's latest rows as every browser is sent them, the newest first:
//   {"type":"log","rows":[{"start":"2025-03-01T14:03:05+01:00","hertz":145500000,
//    "frequency":"145.5000","mode":"FMN","seconds":"3.0","bookmark":"Repeater"}]}
// "mode" is null while the rest's mode was not known.
namespace RemoteLog {
inline constexpr int LatestRows = 20;
// What is shown of a long bookmark name.
inline constexpr qsizetype MostChars = 120;
// The rows of history; none without one.
QByteArray latest(const ListeningHistory* history);
} // namespace RemoteLog

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

// An 8 MB hive, the largest the reader accepts (half values in one key, half keys under one
// parent): the milliseconds to read it through a registry object, and to change one value and
// save it.
struct HiveTimings
{
    qint64 bytes = 0;
    QList<double> readMs;
    QList<double> saveMs;
};
HiveTimings largeHiveReadAndSave(int runs);

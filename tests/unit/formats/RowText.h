// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/FrequencyRow.h"
#include "formats/ModeText.h"

#include <QTest>

// How the rows read in a failed comparison.
inline char* toString(const FrequencyRow& row)
{
    // A row without a location shows '-', so it can be told from one at location 0.
    return QTest::toString(QStringLiteral("{%1 '%2' %3 Hz %4 [%5] '%6'}")
                               .arg(row.location ? QString::number(*row.location) : QStringLiteral("-"), row.name)
                               .arg(row.hertz)
                               .arg(ModeText::listedName({row.mode, row.stereo}), row.tags.join(u','), row.comment));
}

// QCOMPARE releases the returned array once it has printed it, so the text has to be a fresh
// allocation, which QTest::toString makes.
inline char* toString(const RejectedRow& row)
{
    return QTest::toString(QStringLiteral("{line %1 '%2': %3}").arg(row.line).arg(row.text, row.reason));
}

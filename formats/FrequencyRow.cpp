// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/FrequencyRow.h"

#include "link/BandPlan.h"

QList<FrequencyRow> FrequencyImport::frequencyRows() const
{
    QList<FrequencyRow> result;
    result.reserve(rows.size());
    for (const ReadRow& read : rows)
        result.append(read.row);
    return result;
}

std::optional<QString> bandProblem(qint64 hertz)
{
    if (BandPlan::target(hertz))
        return std::nullopt;
    return QStringLiteral("%1 Hz is outside the receiver's bands (25 to 999.9999 MHz, 1025 to 1999.9999 MHz)")
        .arg(hertz);
}

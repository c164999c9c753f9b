// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/FrequencyRow.h"

#include "link/BandPlan.h"

#include <algorithm>

QList<FrequencyRow> FrequencyImport::frequencyRows() const
{
    QList<FrequencyRow> result;
    result.reserve(rows.size());
    for (const ReadRow& read : rows)
        result.append(read.row);
    return result;
}

void sortByLine(QList<RejectedRow>& rejected)
{
    std::stable_sort(rejected.begin(), rejected.end(),
                     [](const RejectedRow& a, const RejectedRow& b) { return a.line < b.line; });
}

std::optional<QString> bandProblem(qint64 hertz)
{
    if (BandPlan::target(hertz))
        return std::nullopt;
    return QStringLiteral("%1 Hz is outside the receiver's bands (25 to 999.9999 MHz, 1025 to 1999.9999 MHz)")
        .arg(hertz);
}

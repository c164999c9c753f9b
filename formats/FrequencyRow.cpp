// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/FrequencyRow.h"

#include <algorithm>

// Strips the line numbers from the rows read, keeping file order, and puts refused rows in line
// order, rows of equal line staying as they were.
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

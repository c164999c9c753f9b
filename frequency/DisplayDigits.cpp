// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequency/DisplayDigits.h"

#include <array>

namespace DisplayDigits {

namespace {

// 0 marks a point.
constexpr std::array<qint64, 10> Decades = {
    1'000'000'000, 100'000'000, 10'000'000, 1'000'000, 0, 100'000, 10'000, 1'000, 0, 100,
};

} // namespace

std::optional<qint64> decadeOfCell(int cell)
{
    // The range is tested before the table is read, so any cell number may be asked for.
    if (cell < 0 || cell >= int(Decades.size()) || Decades[cell] == 0)
        return std::nullopt;
    return Decades[cell];
}

QList<int> digitCells()
{
    // Left to right, without the points in cells 4 and 8: 0, 1, 2, 3, 5, 6, 7, 9.
    QList<int> cells;
    for (int cell = 0; cell < int(Decades.size()); ++cell) {
        if (Decades[cell] != 0)
            cells.append(cell);
    }
    return cells;
}

} // namespace DisplayDigits

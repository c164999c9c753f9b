// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// The digits of the frequency display by character cell: "0145.500.0" holds the GHz digit, the
// 100, 10 and 1 MHz digits, a point, the 100, 10 and 1 kHz digits, a point and the 100 Hz digit,
// each above the arrow pair that steps it.
namespace DisplayDigits {

// The band digit: the receiver's GHz switch, not a decade that a step can reach.
inline constexpr int GHzCell = 0;
// Where the cursor stands before the operator picks a digit: the 1 MHz digit.
inline constexpr int FirstCursorCell = 3;

// The value in hertz of one unit of the digit in a cell (1,000,000,000 for the GHz digit), or
// none for a point or a cell past the digits.
std::optional<qint64> decadeOfCell(int cell);

QList<int> digitCells();

} // namespace DisplayDigits

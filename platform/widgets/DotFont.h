// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>

// The character set of the dot-matrix display: printable ASCII in 5 x 7 dot cells, with two more
// rows below the baseline for descenders, as on character LCD modules. A fixed font of our own
// keeps every character crisp at this size, which an outline font rendered to single pixels
// does not, and keeps the display the same on every machine.
namespace DotFont {

inline constexpr int GlyphWidth = 5;
inline constexpr int GlyphHeight = 9; // 7 rows above the baseline, 2 below

// One row per entry; bit (GlyphWidth - 1) is the leftmost dot.
using Glyph = std::array<quint8, GlyphHeight>;

// Characters outside printable ASCII show as a hollow box.
const Glyph& glyph(char32_t character);

bool isLit(const Glyph& glyph, int column, int row);

} // namespace DotFont

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The forms name the fonts the program was designed with; where this system lacks them, the
// nearest installed fonts stand in. Safe to call more than once.
void installFontSubstitutes();

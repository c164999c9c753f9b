// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LineSettings.h"

// The line settings the window saved at its last close, read without a window: the stored
// values are item numbers in the window's lists, turned here into what they stand for.
// Anything missing or unreadable gives the window's first-run choice.
LineSettings storedLineSettings();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Escape closes this window, as it closes a dialog: only an Escape that none of its controls
// takes (an open cell editor, a popup list) reaches the window and closes it, through close(),
// so that the window's own close handling still runs.
void closeOnEscape(QWidget* window);

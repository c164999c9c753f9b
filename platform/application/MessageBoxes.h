// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes QMessageBoxes titled with the application's title the default message display.
void installMessageBoxes();

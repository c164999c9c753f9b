// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

// A file of many bookmarks imported into the memory window, as found in the wild: Gqrx
// bookmarks of `rows` rows, of which the 99 channels take the first 99 and the rest are listed
// as left out. The window is shown, the list of rows left out shown in the program's message box
// (built, shown and closed by the bench).
struct ImportTimings
{
    int rows = 0;
    int leftOut = 0;
    // From the import asked for to the table filled and the message shown: wall-clock, and the
    // CPU time of the whole program (both threads) meanwhile.
    QList<double> ms;
    QList<double> cpuMs;
    // The longest the window's event loop went without running, in the same time: how long the
    // window was frozen.
    QList<double> longestStallMs;
    // The message box of the rows left out, from made to shown.
    QList<double> messageMs;
};
ImportTimings largeImportIntoMemoryWindow(int rows, int runs);

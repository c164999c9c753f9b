// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder that each kind of file ("Bookmarks", "Memory channels", ...) was last opened from or
// saved to, kept in the user's settings so that the next file dialog for that kind starts there.
namespace RememberedFolders {

// Where a dialog for this kind of file starts: fileName (may be empty) in the folder last used,
// or fileName alone (the dialog's own start) when none is remembered or it is gone.
QString startIn(const QString& kind, const QString& fileName = {});

// Keeps the folder of path, a file just chosen. A folder that cannot be stored is not worth
// failing the open or save for: it is then simply not remembered.
void remember(const QString& kind, const QString& path);

} // namespace RememberedFolders

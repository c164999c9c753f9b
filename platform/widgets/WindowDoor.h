// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/ScreenFit.h"

#include <QWidget>

// The door to a window that belongs to another, not modal: made at its first opening, placed
// over its owner and kept while the owner lives; every opening shows it and brings it to the
// front. make() returns the new window, a child of owner.
template <typename Window, typename Make>
Window* openWindow(Window*& window, QWidget* owner, Make make)
{
    if (!window) {
        window = make();
        placeOver(window, owner);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

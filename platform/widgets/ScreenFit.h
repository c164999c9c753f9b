// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window's frame goes so that it lies whole on the usable area of one screen (the one
// holding most of it, else the first): moved the least it takes, and no larger than that area
// down to least. A frame that cannot shrink enough keeps its top-left corner, and so its title
// bar, on the screen. With no screen the frame stays as it is.
QRect fittedFrame(const QRect& frame, QSize least, const QList<QRect>& screens);

// The usable areas of the screens, in the program's coordinates (scaled ones included).
QList<QRect> usableScreenAreas();

// What a window manager's frame adds around a top-level window: the real margins once the window
// is framed, else the style's title bar over a thin border, as a generous guess.
QMargins frameMargins(const QWidget& window);

// Opens window (a top-level window about to be shown for the first time) whole on the screen of
// over, centred over it as a window that belongs to it: at its designed size where that fits,
// else as large as fits, down to its minimum size.
void placeOver(QWidget* window, const QWidget* over);

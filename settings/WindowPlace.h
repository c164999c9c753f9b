// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the window's outer top-left corner goes at start: where the operator left it if its whole
// title bar (titleBar, from that corner) is then on the screens' usable areas, else the designed
// place if that passes the same test; with neither, the window manager decides (nullopt). A
// remembered place can fail after the screens changed or their scale did, which shrinks them.
std::optional<QPoint> chooseWindowPlace(std::optional<QPoint> remembered, QPoint designed, QSize titleBar,
                                        const QList<QRect>& screens);

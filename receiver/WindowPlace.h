// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

#include <functional>
#include <optional>

// Where the window's outer top-left corner goes at start: where the operator left it if that
// corner is on a screen, else the designed place if that is; with neither, the window manager
// decides (nullopt).
std::optional<QPoint> chooseWindowPlace(std::optional<QPoint> remembered, QPoint designed,
                                        const std::function<bool(QPoint)>& onScreen);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver/WindowPlace.h"

// Tries the remembered corner, then the designed one, asking onScreen about each; with nothing
// remembered, the first test is skipped.
std::optional<QPoint> chooseWindowPlace(std::optional<QPoint> remembered, QPoint designed,
                                        const std::function<bool(QPoint)>& onScreen)
{
    if (remembered && onScreen(*remembered))
        return remembered;
    if (onScreen(designed))
        return designed;
    return std::nullopt;
}

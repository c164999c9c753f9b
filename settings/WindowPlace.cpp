// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WindowPlace.h"

#include <QRegion>

namespace {

// Takes the screens away from the title bar's rectangle: an empty remainder means that each pixel
// lies on some screen, even where the bar spans two adjacent ones.
bool titleBarReachable(QPoint corner, QSize titleBar, const QRegion& screens)
{
    return QRegion(QRect(corner, titleBar)).subtracted(screens).isEmpty();
}

} // namespace

std::optional<QPoint> chooseWindowPlace(std::optional<QPoint> remembered, QPoint designed, QSize titleBar,
                                        const QList<QRect>& screens)
{
    QRegion usable;
    for (const QRect& screen : screens)
        usable += screen;
    if (remembered && titleBarReachable(*remembered, titleBar, usable))
        return remembered;
    if (titleBarReachable(designed, titleBar, usable))
        return designed;
    // With no screens at all, both tests above fail.
    return std::nullopt;
}

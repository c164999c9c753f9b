// SPDX-License-Identifier: GPL-3.0-or-later
// Where the bookmarks dock was at the window's close, restored at its next opening: shown or not,
// floating or docked, and its size (and, floating, its place).

#include "receiver/TfrmReceiver.h"

#include "bookmarks/BookmarkDock.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "platform/widgets/ScreenFit.h"
#include "settings/SettingsKeys.h"

#include <QLayout>

#include <optional>
#include <utility>

namespace {

struct DockPlace
{
    bool shown = false;
    bool floating = true;
    // Floating, its frame's corner and its size; docked, its size beside the panels.
    std::optional<QRect> geometry;
};

DockPlace readDockPlace()
{
    DockPlace place;
    Registry registry(RootKey::CurrentUser);
    if (!registry.keyExists(SettingsKeys::bookmarks()) || !registry.openKeyReadOnly(SettingsKeys::bookmarks()))
        return place;
    try {
        place.shown = registry.readInteger(QStringLiteral("Shown")) == 1;
        place.floating = registry.readInteger(QStringLiteral("Floating")) != 0;
        const QRect geometry(registry.readInteger(QStringLiteral("Left")), registry.readInteger(QStringLiteral("Top")),
                             registry.readInteger(QStringLiteral("Width")),
                             registry.readInteger(QStringLiteral("Height")));
        if (geometry.width() > 0 && geometry.height() > 0)
            place.geometry = geometry;
    } catch (const RegistryReadError&) {
        // A place stored by an older version, or by hand, without all of it: as much as was read.
    }
    return place;
}

} // namespace

void TfrmReceiver::ShowRememberedBookmarks()
{
    // Once, after the window itself, so that the dock opens beside it.
    if (!std::exchange(m_bookmarksShownAtStart, false))
        return;
    const DockPlace place = readDockPlace();
    if (!place.shown)
        return;
    dwBookmarks->setFloating(place.floating);
    dwBookmarks->show();
    if (!place.geometry)
        return;
    if (place.floating) {
        const QMargins margins = frameMargins(*dwBookmarks);
        const QSize least = dwBookmarks->minimumSizeHint().grownBy(margins);
        const QRect frame =
            fittedFrame(QRect(place.geometry->topLeft(), place.geometry->size().grownBy(margins)), least,
                        usableScreenAreas());
        dwBookmarks->resize(frame.size().shrunkBy(margins));
        dwBookmarks->move(frame.topLeft());
    } else {
        // The window grows by what the dock had beyond what docking gave it.
        layout()->activate();
        resize(width() + place.geometry->width() - dwBookmarks->width(),
               qMax(minimumHeight(), height() + place.geometry->height() - dwBookmarks->height()));
    }
}

void TfrmReceiver::SaveBookmarkDock()
{
    const bool shown = dwBookmarks->toggleViewAction()->isChecked();
    const bool floating = dwBookmarks->isFloating();
    // A top-level widget's position is that of its frame.
    const QRect geometry(floating ? dwBookmarks->pos() : QPoint(), dwBookmarks->size());
    Registry registry(RootKey::CurrentUser);
    registry.openKey(SettingsKeys::bookmarks(), true);
    registry.writeInteger(QStringLiteral("Shown"), shown ? 1 : 0);
    registry.writeInteger(QStringLiteral("Floating"), floating ? 1 : 0);
    registry.writeInteger(QStringLiteral("Left"), geometry.left());
    registry.writeInteger(QStringLiteral("Top"), geometry.top());
    registry.writeInteger(QStringLiteral("Width"), geometry.width());
    registry.writeInteger(QStringLiteral("Height"), geometry.height());
    registry.closeKey();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window opens: remembered apart from the receiver's settings, whose key is rebuilt at
// every close.

#include "receiver/TfrmReceiver.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "platform/widgets/ScreenFit.h"
#include "settings/SettingsKeys.h"
#include "settings/WindowPlace.h"

#include <QStyle>

namespace {

constexpr QPoint DesignedPlace(100, 332);

std::optional<QPoint> rememberedPlace()
{
    Registry registry(RootKey::CurrentUser);
    if (!registry.openKeyReadOnly(SettingsKeys::window()))
        return std::nullopt;
    try {
        return QPoint(registry.readInteger(QStringLiteral("Left")), registry.readInteger(QStringLiteral("Top")));
    } catch (const RegistryReadError&) {
        return std::nullopt;
    }
}

} // namespace

void TfrmReceiver::RestoreWindowPlace()
{
    const QList<QRect> screens = usableScreenAreas();
    // The frame is not known before the window manager has framed the window: its title bar is
    // taken as the style's.
    const QSize titleBar(width(), qMax(1, style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    const auto place = chooseWindowPlace(rememberedPlace(), DesignedPlace, titleBar, screens);
    if (!place)
        return;
    // Whole, status bar included, on a screen that the scale made smaller than the window's
    // place expects. A top-level widget's position is that of its frame.
    const QSize frame = size().grownBy(frameMargins(*this));
    move(fittedFrame(QRect(*place, frame), frame, screens).topLeft());
}

void TfrmReceiver::SaveWindowPlace()
{
    Registry registry(RootKey::CurrentUser);
    registry.openKey(SettingsKeys::window(), true);
    registry.writeInteger(QStringLiteral("Left"), pos().x());
    registry.writeInteger(QStringLiteral("Top"), pos().y());
    registry.closeKey();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window opens: remembered apart from the receiver's settings, whose key is rebuilt at
// every close.

#include "receiver/TfrmReceiver.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "receiver/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

const QString WindowKey = QStringLiteral("\\SOFTWARE\\Vexar\\Window");
constexpr QPoint DesignedPlace(100, 332);

std::optional<QPoint> rememberedPlace()
{
    Registry registry(RootKey::CurrentUser);
    if (!registry.openKeyReadOnly(WindowKey))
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
    const auto place = chooseWindowPlace(rememberedPlace(), DesignedPlace,
                                         [](QPoint corner) { return QGuiApplication::screenAt(corner) != nullptr; });
    // A top-level widget's position is that of its frame.
    if (place)
        move(*place);
}

void TfrmReceiver::SaveWindowPlace()
{
    Registry registry(RootKey::CurrentUser);
    registry.openKey(WindowKey, true);
    registry.writeInteger(QStringLiteral("Left"), pos().x());
    registry.writeInteger(QStringLiteral("Top"), pos().y());
    registry.closeKey();
}

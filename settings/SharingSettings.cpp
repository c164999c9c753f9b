// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SharingSettings.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"

#include <QHostAddress>

// Loads and stores one network front-end's settings under the registry key the caller names.
// Reading starts from the defaults and lets each stored value replace its own, so a missing or
// unreadable one leaves the rest intact. Writing puts the struct back, creating the key if need
// be.
SharingSettings readSharing(const QString& key, quint16 defaultPort)
{
    SharingSettings settings;
    settings.port = defaultPort;
    Registry registry(RootKey::CurrentUser);
    if (!registry.keyExists(key) || !registry.openKeyReadOnly(key))
        return settings;
    try {
        // Exactly 1 turns sharing on; any other number leaves it off.
        settings.enabled = registry.readInteger(QStringLiteral("Enabled")) == 1;
    } catch (const RegistryReadError&) {
    }
    try {
        const QString address = registry.readString(QStringLiteral("Address"));
        // Text that is no literal IP address, such as a host name, parses to null and leaves
        // 127.0.0.1.
        if (!QHostAddress(address).isNull())
            settings.address = address;
    } catch (const RegistryReadError&) {
    }
    try {
        const qint32 port = registry.readInteger(QStringLiteral("Port"));
        // Checked before the cast, which would wrap 65536 to 0, any free port.
        if (port >= 0 && port < 65536)
            settings.port = quint16(port);
    } catch (const RegistryReadError&) {
    }
    try {
        settings.toldAbout = registry.readString(QStringLiteral("ToldOpen"));
    } catch (const RegistryReadError&) {
    }
    try {
        settings.passwordHash = registry.readString(QStringLiteral("PasswordHash"));
    } catch (const RegistryReadError&) {
    }
    return settings;
}

void writeSharing(const QString& key, const SharingSettings& settings)
{
    Registry registry(RootKey::CurrentUser);
    registry.openKey(key, true);
    registry.writeInteger(QStringLiteral("Enabled"), settings.enabled ? 1 : 0);
    registry.writeString(QStringLiteral("Address"), settings.address);
    registry.writeInteger(QStringLiteral("Port"), settings.port);
    if (!settings.toldAbout.isEmpty())
        registry.writeString(QStringLiteral("ToldOpen"), settings.toldAbout);
    // An empty hash deletes the stored one, so a removed password does not return at the next
    // read.
    if (!settings.passwordHash.isEmpty())
        registry.writeString(QStringLiteral("PasswordHash"), settings.passwordHash);
    else
        registry.deleteValue(QStringLiteral("PasswordHash"));
    registry.closeKey();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/RootKey.h"

// Gives each root its fixed spelling; a value outside the enum falls through to an empty string.
QString rootKeyName(RootKey root)
{
    switch (root) {
    case RootKey::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RootKey::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return QString();
}

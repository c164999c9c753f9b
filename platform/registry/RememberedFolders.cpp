// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/RememberedFolders.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"

#include <QDir>
#include <QFileInfo>

namespace RememberedFolders {

namespace {

// Its own key, as the window's place: the receiver's settings key is rebuilt at every close.
const QString FoldersKey = QStringLiteral("\\SOFTWARE\\Vexar\\Folders");

QString rememberedFolder(const QString& kind)
{
    Registry registry(RootKey::CurrentUser);
    if (!registry.keyExists(FoldersKey) || !registry.openKeyReadOnly(FoldersKey))
        return {};
    try {
        return registry.readString(kind);
    } catch (const RegistryReadError&) {
        return {};
    }
}

} // namespace

QString startIn(const QString& kind, const QString& fileName)
{
    const QString folder = rememberedFolder(kind);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fileName;
    return fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
}

void remember(const QString& kind, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    try {
        Registry registry(RootKey::CurrentUser);
        registry.openKey(FoldersKey, true);
        registry.writeString(kind, folder);
        registry.closeKey();
    } catch (const Error&) {
        // Not remembered (see the header); the settings file's own trouble shows where it matters.
    }
}

} // namespace RememberedFolders

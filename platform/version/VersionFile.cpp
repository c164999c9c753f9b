// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/version/VersionFile.h"

#include "platform/version/ElfSection.h"
#include "platform/version/VersionSection.h"

#include <QFile>
#include <QFileInfo>

std::optional<VersionBlock> versionBlockInFile(QByteArrayView contents)
{
    if (!isElf(contents))
        return parseVersionBlock(contents);
    const std::optional<QByteArrayView> section = findElfSection(contents, VersionSectionName);
    if (!section)
        return std::nullopt;
    return parseVersionBlock(*section);
}

std::optional<VersionBlock> readVersionBlock(const QString& path)
{
    // Only a regular file: a device or a pipe could block the reader or never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return std::nullopt;

    // An executable can be tens of megabytes, of which the block is a few hundred bytes: map it
    // rather than copy it, and read it whole only where mapping is not offered.
    if (const uchar* mapped = file.map(0, file.size())) {
        const auto block = versionBlockInFile(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()));
        file.unmap(const_cast<uchar*>(mapped));
        return block;
    }
    return versionBlockInFile(file.readAll());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/version/VersionBlock.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The version block held in a file's bytes: the embedded section of an ELF file, or the file
// itself when it is not ELF (a bare block, as the build's tool and the tests write them).
std::optional<VersionBlock> versionBlockInFile(QByteArrayView contents);

// The version block of the file at path; nothing when it cannot be read or holds no block.
std::optional<VersionBlock> readVersionBlock(const QString& path);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/application/Errors.h"
#include "platform/version/VersionBlock.h"

#include <QByteArray>

// The block grew past the 65,535 bytes that its 16-bit lengths can describe.
class VersionBlockTooLarge : public Error
{
public:
    explicit VersionBlockTooLarge(qsizetype size);
};

// Writes block as a standard binary version-information block: UTF-16LE keys and values, every
// node on a 32-bit boundary, a StringFileInfo node only when there are string tables and a
// VarFileInfo node only when there are translations. The result is padded to a multiple of four.
QByteArray writeVersionBlock(const VersionBlock& block);

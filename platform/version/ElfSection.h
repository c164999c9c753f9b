// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <optional>

// True when bytes begin with the ELF magic number.
bool isElf(QByteArrayView bytes);

// The contents of the section called name in an ELF file (32 or 64 bits, either byte order), as a
// view into file. Nothing when the file is not well-formed ELF, has no such section, or the
// section has no bytes in the file. Every offset and size is checked against the file's length.
std::optional<QByteArrayView> findElfSection(QByteArrayView file, QByteArrayView name);

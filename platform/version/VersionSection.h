// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ELF section in which the build embeds the executable's version-information block.
inline constexpr char VersionSectionName[] = ".vexar.version";

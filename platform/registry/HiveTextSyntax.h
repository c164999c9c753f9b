// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>

// The fixed words of the hive text format, shared by its reader and its writer.
namespace HiveTextSyntax {

inline constexpr QLatin1StringView Header4("REGEDIT4");
inline constexpr QLatin1StringView Header5("Windows Registry Editor Version 5.00");
inline constexpr QLatin1StringView DwordPrefix("dword:");
inline constexpr QLatin1StringView HexPrefix("hex");

} // namespace HiveTextSyntax

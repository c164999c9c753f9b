// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The two roots the program uses; each is one hive file on disk.
enum class RootKey {
    CurrentUser,
    LocalMachine
};

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE": the first component of every key path in the hive
// file and the file's base name.
QString rootKeyName(RootKey root);

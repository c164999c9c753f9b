// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/HiveText.h"

#include <QList>
#include <QString>

// Lines of hive files that had to be skipped, told to the operator once per run: each on standard
// error when first met, and all of them in one short notice that the window shows once.
namespace HiveNotices {

// Reports the lines of the file at path that were skipped, leaving out any already reported.
void reportSkippedLines(const QString& path, const QList<SkippedLine>& skipped);

// A one-line summary of the lines reported since the last call ("" when there are none), such
// as "HKEY_LOCAL_MACHINE.reg line 7 could not be read and was skipped".
QString takeNotice();

} // namespace HiveNotices

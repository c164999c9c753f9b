// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The recordings folder and its limits: when the recordings there together pass maxBytes, or
// are older than maxAgeDays, the oldest go first. 0 means no limit. Only the program's own
// recordings (.flac and .wav named as RecordingFile names them) are ever removed.
struct RecordingLimits
{
    qint64 maxBytes = 0;
    int maxAgeDays = 0;

    friend bool operator==(const RecordingLimits&, const RecordingLimits&) = default;
};

namespace RecordingFolder {

// Removes what the limits ask, never the file named by keep (the newest recording, which still
// counts towards the size); returns the files removed.
QStringList prune(const QString& folder, const RecordingLimits& limits, const QString& keep = {});
// Bytes free for this program's writing in the folder, or -1 when that cannot be told.
qint64 bytesFree(const QString& folder);

} // namespace RecordingFolder

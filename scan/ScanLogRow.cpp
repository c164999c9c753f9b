// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ScanLogRow.h"

ListeningRow listeningRow(const ScanStop& stop)
{
    const QString list = QStringLiteral("scan %1").arg(stop.list);
    // Rows read back from their file start on the second: so do these.
    const QDateTime start = stop.start.addMSecs(-stop.start.time().msec());
    return {start,
            stop.channel.hertz,
            stop.mode,
            stop.ms,
            stop.channel.name.isEmpty() ? list : QStringLiteral("%1 (%2)").arg(stop.channel.name, list),
            stop.recordings};
}

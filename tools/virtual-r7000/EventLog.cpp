// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/EventLog.h"

#include <QTime>

#include <cstdio>

namespace virtualr7000 {

// Joins time, text and newline into one string, converts it to the local 8-bit encoding and
// flushes after writing.
void logEvent(const QString& text)
{
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text + QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace virtualr7000

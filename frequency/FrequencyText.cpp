// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequency/FrequencyText.h"

#include <cstdlib>

QString frequencyText(qint32 hertz, bool ghzSwitch)
{
    if (hertz == 0)
        return QStringLiteral("Zero Boss");

    // The sign is taken off here and put back below, so that the padding and the cuts see digits
    // only.
    const qint64 units = std::llabs(qint64(hertz) / 100);
    // Seven digits at least, so the cuts below always find theirs: 5 MHz is 50,000 units, padded
    // to "0050000" and shown as "005.000.0" after the band digit.
    const QString digits = QString::number(units).rightJustified(7, QLatin1Char('0'));
    const QString below = digits.right(7);
    QString band = digits.left(digits.size() - 7);
    if (hertz < 0)
        band.prepend(QLatin1Char('-'));
    else if (band.isEmpty())
        band = ghzSwitch ? QStringLiteral("1") : QStringLiteral("0");

    return band + below.left(3) + QLatin1Char('.') + below.mid(3, 3) + QLatin1Char('.') + below.right(1);
}

QString megahertzText(qint64 hertz, int decimals)
{
    // With four decimals this is 100: 145,006,250 Hz leaves 6,250, which becomes 62 and is padded
    // to "145.0062".
    qint64 dropped = 1;
    for (int digit = decimals; digit < 6; ++digit)
        dropped *= 10;
    return QStringLiteral("%1.%2")
        .arg(hertz / 1'000'000)
        .arg(hertz % 1'000'000 / dropped, decimals, 10, QLatin1Char('0'));
}

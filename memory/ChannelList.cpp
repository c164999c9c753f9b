// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelList.h"

#include <QStringList>

#include <algorithm>

// Turns channel numbers in any order, repeats included, into one line of text. The list is taken
// by value, so sorting and thinning it leaves the caller's own untouched.
QString channelListText(QList<int> channels)
{
    std::sort(channels.begin(), channels.end());
    // std::unique drops only neighbouring repeats, so the sort has to come first.
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    QStringList parts;
    for (qsizetype first = 0; first < channels.size();) {
        qsizetype last = first;
        while (last + 1 < channels.size() && channels.at(last + 1) == channels.at(last) + 1)
            ++last;
        // For 9, 10 the difference is 1 and both are printed; for 1, 2, 3 it is 2 and gives "1–3".
        if (last - first >= 2) {
            parts.append(QStringLiteral("%1–%2").arg(channels.at(first)).arg(channels.at(last)));
        } else {
            for (qsizetype index = first; index <= last; ++index)
                parts.append(QString::number(channels.at(index)));
        }
        first = last + 1;
    }
    return parts.join(QLatin1String(", "));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Channel numbers as a reader takes them in: sorted, runs of three or more joined
// ("1–5, 7, 9, 10").
QString channelListText(QList<int> channels);

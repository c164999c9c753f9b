// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The pieces of the results page's tables.

inline QString number(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

inline QString row(const QStringList& cells)
{
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
}

inline QString goal(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("**missed**");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ScanChannel.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// A scan's stay on a channel where the squelch opened.
struct ScanStop
{
    ScanChannel channel;
    QString list; // the scan list's name
    std::optional<TReceiverMode> mode; // heard in: the channel's, or the radio's as it was
    bool priority = false; // found on a look at the priority channel
    QDateTime start;
    qint64 ms = 0; // how long it stayed; known when the stop ends
    QStringList recordings; // made while it stayed

    friend bool operator==(const ScanStop&, const ScanStop&) = default;
};

Q_DECLARE_METATYPE(ScanStop)

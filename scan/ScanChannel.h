// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QMetaType>
#include <QString>

#include <optional>

// One frequency a scan stops at: the full frequency, the mode to hear it in (none: the radio's
// mode stays as it is) and its name where it has one (a bookmark's, a memory channel's).
struct ScanChannel
{
    qint64 hertz = 0;
    std::optional<TReceiverMode> mode;
    QString name;

    friend bool operator==(const ScanChannel&, const ScanChannel&) = default;
};

Q_DECLARE_METATYPE(ScanChannel)

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ScanList.h"

#include <optional>

// The list a name means as the scan panel's box reads it (findScanList over the saved lists) and
// its channels from what is there to scan now: what every front-end starts a scan with.
struct ChosenScan
{
    ScanList list;
    QList<ScanChannel> channels;
};

// Nothing, with one sentence saying why, for a name that means no list or a list with no channel.
std::optional<ChosenScan> chooseScan(const QString& name, const ScanMaterial& material, QString* problem);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ChosenScan.h"

#include "scan/ScanListFile.h"

// Loads the saved scan lists afresh on each call, resolves the name against them, then expands
// that list into channels; whichever step fails leaves its reason in problem.
std::optional<ChosenScan> chooseScan(const QString& name, const ScanMaterial& material, QString* problem)
{
    const std::optional<ScanList> list = findScanList(name, ScanListFile::load().lists, material, problem);
    if (!list)
        return std::nullopt;
    std::optional<QList<ScanChannel>> channels = scanChannels(*list, material, problem);
    if (!channels)
        return std::nullopt;
    return ChosenScan{*list, std::move(*channels)};
}

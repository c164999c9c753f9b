// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ScanList.h"

#include "ui_TfrmScan.h"

#include <QWidget>

#include <functional>

class Scanner;

// The scan panel (frmScan): the list to scan (a saved list, a bookmark tag or a range typed in
// cbScanList), start and stop, skip, hold and resume, the lockouts, the scan's times, and what
// the scan is doing (lblScanState). The scan itself is the scanner's; this panel only asks it.
class TfrmScan : public QWidget, private Ui::TfrmScan
{
    Q_OBJECT
public:
    // material gives the bookmarks and the memory channels as they are when a scan starts.
    TfrmScan(Scanner* scanner, std::function<ScanMaterial()> material, QWidget* parent = nullptr);

    // Reads the saved lists again and offers them, with the bookmarks' tags.
    void listNames();
    // The name in the list box: what Start would scan.
    QString chosenList() const;

private:
    void btnScanStartClick();
    void btnScanHoldClick();
    void takeTiming();
    void showState();

    Scanner* m_scanner;
    std::function<ScanMaterial()> m_material;
    QString m_said; // the last problem or end, until the next scan starts
};

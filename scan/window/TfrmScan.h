// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ScanList.h"

#include "ui_TfrmScan.h"

#include <QWidget>

#include <functional>

class Scanner;

// The scan panel (frmScan): the list to scan (a saved list, a bookmark tag or a range typed in
// cbScanList), start and stop, skip, hold and resume, the lockouts, the scan's times, the priority
// channel, the list saved under a name, and what the scan is doing (lblScanState). The scan
// itself is the scanner's; this panel only asks it. The times, the priority channel and the list
// chosen are remembered in the settings (ScanSettings) as they change.
class TfrmScan : public QWidget, private Ui::TfrmScan
{
    Q_OBJECT
public:
    // material gives the bookmarks, the memory channels and the radio's channel as they are now.
    TfrmScan(Scanner* scanner, std::function<ScanMaterial()> material, QWidget* parent = nullptr);
    ~TfrmScan() override;

    // Reads the saved lists again and offers them, with the bookmarks' tags.
    void listNames();

private:
    void btnScanStartClick();
    void btnScanHoldClick();
    void btnScanPriorityHereClick();
    void btnScanSaveClick();
    // The list in the box becomes the one a network client's scan starts, when it names one.
    void chooseTyped();
    void takeTiming();
    void takePriority();
    void say(const QString& message);
    void remember();
    void showState();

    Scanner* m_scanner;
    std::function<ScanMaterial()> m_material;
    QString m_said; // the last problem or end, until the next scan starts
};

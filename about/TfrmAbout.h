// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_TfrmAbout.h"

#include <QDialog>
#include <QString>

class VersionInfo;

// The About box: shows what the program's own version block records about it. Each About command
// makes a new box, owned by the window that asked for it; closing a box only hides it.
class TfrmAbout : public QDialog, private Ui::TfrmAbout
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent);

    // Reads the running executable's version block, fills the box from it and shows the box
    // without making it modal. Returns the file version, empty when there is none.
    QString ShowVersion();
    // The file version of the file that the reader holds.
    QString getFileVersion() const;

private:
    // Tests fill the box from blocks of their own through this door.
    friend class AboutProbe;

    void FormCreate();
    void OKButtonClick();

    void FillFromVersionInfo();
    void SizeMemoToLines();

    VersionInfo* PJVersionInfo = nullptr;
    int m_designedMemoHeight = 0;
    int m_designedPanelHeight = 0;
};

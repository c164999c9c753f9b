// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/AudioSettings.h"

#include "ui_TfrmAudioSettings.h"

#include <QDialog>

// The audio settings (frmAudioSettings): the squelch from the level (open, close, hang) or from a
// modem line and its polarity, the level of S9, and the recordings' format, folder and limits.
// It shows the settings it is given and gives them back changed; the input and whether to record
// are chosen in the Tools menu and pass through unchanged.
class TfrmAudioSettings : public QDialog, private Ui::TfrmAudioSettings
{
    Q_OBJECT
public:
    explicit TfrmAudioSettings(const AudioSettings& settings, QWidget* parent = nullptr);

    AudioSettings settings() const;

private:
    void showSettings(const AudioSettings& settings);
    void enableSquelchSource();
    void btnRecordingsFolderClick();

    AudioSettings m_given;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_TfrmListeningLog.h"

#include <QWidget>

class ListeningHistory;
class RecordingPlayer;

// The listening log window (frmListeningLog): the rests, newest last (tvListeningLog), each
// frequency's count of rests and time spent (tvListeningTotals), the playing of the chosen rest's
// recordings, an export as CSV and a clear.
class TfrmListeningLog : public QWidget, private Ui::TfrmListeningLog
{
    Q_OBJECT
public:
    explicit TfrmListeningLog(ListeningHistory* history, QWidget* parent = nullptr);

    // Writes the rows as a CSV file, atomically; throws Error when it cannot.
    void exportTo(const QString& path) const;
    RecordingPlayer* player() const { return m_player; }

private:
    void showTotals();
    void showCount();
    QStringList chosenRecordings() const;
    void showPlayable();
    void btnPlayClick();
    void btnExportClick();
    void btnClearClick();

    ListeningHistory* m_history;
    RecordingPlayer* m_player;
};

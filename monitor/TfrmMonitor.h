// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/TrafficRow.h"

#include "ui_TfrmMonitor.h"

#include <QList>
#include <QWidget>

class ReceiverLink;
class TrafficModel;
class TrafficRecorder;
class QTimer;

// The CI-V traffic monitor window: a view of a link's traffic, one row a frame. It watches while
// it is shown; closing it stops the watching and keeps the rows.
class TfrmMonitor : public QWidget, private Ui::TfrmMonitor
{
    Q_OBJECT
public:
    // Rows reach the table at most this often, a burst at a time.
    static constexpr int RefreshMs = 100;

    explicit TfrmMonitor(ReceiverLink* link, QWidget* parent = nullptr);

    TrafficModel* model() const;
    // True while the table scrolls to each new row: until the operator scrolls up, and again
    // once they scroll back to the end.
    bool isFollowing() const;
    // Every row, one line each, tab separated; throws Error when the file cannot be written.
    void saveTo(const QString& path) const;
    // The selected rows, in table order, as the same lines.
    QString selectedText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void take(const TrafficRow& row);
    void showPending();
    void btnPauseToggled(bool paused);
    void btnClearClick();
    void btnCopyClick();
    void btnSaveClick();
    void followScrollBar(int value);
    void keepPlace(int removed);
    void showCount();

    TrafficRecorder* m_recorder;
    TrafficModel* m_model;
    QTimer* m_refresh;
    QList<TrafficRow> m_pending;
    bool m_following = true;
};

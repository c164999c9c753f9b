// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/TfrmListeningLog.h"

#include "formats/TextFile.h"
#include "frequency/FrequencyText.h"
#include "listening/ListeningHistory.h"
#include "listening/ListeningRow.h"
#include "listening/RecordingPlayer.h"
#include "platform/application/Messages.h"
#include "platform/application/Guard.h"
#include "platform/application/MessageBoxes.h"
#include "platform/widgets/EscapeCloses.h"
#include "platform/registry/RememberedFolders.h"

#include <QFileDialog>
#include <QHeaderView>

#include <memory>

namespace {

// "1:02:05", "3:07"
QString durationText(qint64 ms)
{
    // Part seconds are dropped. 3725000 ms is 3725 s: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 =
    // 5, shown as "1:02:05".
    const qint64 seconds = ms / 1000;
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The item is made without an owner; the table takes it over in setItem().
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

TfrmListeningLog::TfrmListeningLog(ListeningHistory* history, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_history(history),
      m_player(new RecordingPlayer(this))
{
    // Creates the widgets, so it comes before anything that touches them.
    setupUi(this);
    closeOnEscape(this);
    // The view gets a new selection model with each model set, so this comes before the connection
    // to selectionModel() below.
    tvListeningLog->setModel(history);
    tvListeningLog->verticalHeader()->hide();
    tvListeningLog->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for a start time on one line, without measuring every row.
    tvListeningLog->setWordWrap(false);
    tvListeningLog->setColumnWidth(ListeningHistory::StartColumn,
                                   fontMetrics().horizontalAdvance(QStringLiteral("2025-03-01 14:02:00")) + 16);
    // The short columns as wide as what they hold, so that the bookmark and the recordings get
    // the rest.
    const auto fitText = [this](int column, const QString& widest) {
        tvListeningLog->setColumnWidth(column, fontMetrics().horizontalAdvance(widest) + 16);
    };
    fitText(ListeningHistory::FrequencyColumn, QStringLiteral("1296.8000"));
    fitText(ListeningHistory::ModeColumn, QStringLiteral("Mode"));
    fitText(ListeningHistory::RestColumn, QStringLiteral("Rest (s)"));
    tvListeningTotals->verticalHeader()->hide();
    tvListeningTotals->horizontalHeader()->setStretchLastSection(true);

    connect(history, &ListeningHistory::totalsChanged, this, &TfrmListeningLog::showTotals);
    // Rows are added at the end, so the view follows the newest one.
    connect(history, &QAbstractItemModel::rowsInserted, this, [this] {
        showCount();
        tvListeningLog->scrollToBottom();
    });
    connect(history, &QAbstractItemModel::rowsRemoved, this, &TfrmListeningLog::showCount);
    connect(history, &QAbstractItemModel::modelReset, this, &TfrmListeningLog::showCount);
    connect(tvListeningLog->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmListeningLog::showPlayable);
    // A reset drops the current row without currentRowChanged being emitted, so the button is
    // brought up to date from here as well.
    connect(history, &QAbstractItemModel::modelReset, this, &TfrmListeningLog::showPlayable);
    // The button handlers are wrapped because an exception, such as the Error exportTo() throws,
    // must not escape into Qt's event loop.
    connect(btnPlayRecording, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmListeningLog::btnPlayClick));
    connect(m_player, &RecordingPlayer::playingChanged, this, &TfrmListeningLog::showPlayable);
    connect(m_player, &RecordingPlayer::failed, this, [](const QString& message) { Messages::ShowMessage(message); });
    connect(btnExportListening, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmListeningLog::btnExportClick));
    connect(btnClearListening, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmListeningLog::btnClearClick));
    // The signals tell only of later changes; what the history already holds is shown by hand
    // once.
    showTotals();
    showCount();
    showPlayable();
    tvListeningLog->scrollToBottom();
}

void TfrmListeningLog::exportTo(const QString& path) const
{
    TextFile::replace(path, m_history->csvText().toUtf8());
}

void TfrmListeningLog::showTotals()
{
    const QList<ListeningHistory::Total> totals = m_history->totals();
    // Drops surplus rows when there are fewer totals than before. In the rows that stay, setItem()
    // deletes the old item as it puts in the new one, so the table can be refilled without
    // clearing it.
    tvListeningTotals->setRowCount(int(totals.size()));
    for (int row = 0; row < totals.size(); ++row) {
        const ListeningHistory::Total& total = totals.at(row);
        tvListeningTotals->setItem(row, 0, cell(megahertzText(total.hertz), Qt::AlignRight));
        tvListeningTotals->setItem(row, 1, cell(QString::number(total.rests), Qt::AlignRight));
        tvListeningTotals->setItem(row, 2, cell(durationText(total.restMs), Qt::AlignRight));
        tvListeningTotals->setItem(row, 3, cell(total.bookmark));
    }
}

void TfrmListeningLog::showCount()
{
    lblListeningCount->setText(QStringLiteral("%1 rests").arg(m_history->rowCount()));
}

QStringList TfrmListeningLog::chosenRecordings() const
{
    const QModelIndex current = tvListeningLog->currentIndex();
    // Nothing may be chosen, or the view's current row may lie past the end of a history that has
    // just shrunk; either way there are no recordings to offer.
    if (!current.isValid() || current.row() >= m_history->rowCount())
        return {};
    return m_history->row(current.row()).recordings;
}

// Play while the chosen rest has recordings, Stop while they play.
void TfrmListeningLog::showPlayable()
{
    btnPlayRecording->setText(m_player->isPlaying() ? QStringLiteral("Stop") : QStringLiteral("Play"));
    // Enabled while playing even when the chosen rest has no recordings; otherwise choosing
    // another row would leave no way to stop.
    btnPlayRecording->setEnabled(m_player->isPlaying() || !chosenRecordings().isEmpty());
}

void TfrmListeningLog::btnPlayClick()
{
    // The same button plays and stops. Stopping emits playingChanged, which sets the button's text
    // again through showPlayable().
    if (m_player->isPlaying()) {
        m_player->stop();
        return;
    }
    const QStringList recordings = chosenRecordings();
    // The files that exist are already queued, and the first of them started if it can be played,
    // by the time the missing ones are reported.
    const QStringList missing = m_player->play(recordings);
    if (missing.isEmpty())
        return;
    // With three recordings, three missing means nothing was there to play, while one missing
    // leaves two queued; the text differs accordingly. The missing paths are listed one a line.
    Messages::ShowMessage(missing.size() == recordings.size()
                              ? QStringLiteral("The recording of this rest is no longer there: it was removed or "
                                               "moved.")
                              : QStringLiteral("Some recordings of this rest are no longer there: they were removed "
                                               "or moved. The others are played."),
                          missing.join(u'\n'));
}

void TfrmListeningLog::btnExportClick()
{
    // The same key is used to look up the folder and to remember it, so the two calls must keep
    // sharing it.
    const QString kind = QStringLiteral("Listening log");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export the listening log"),
                                                      RememberedFolders::startIn(kind, QStringLiteral("listening-log.csv")),
                                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
    // The dialog returns an empty path when it is cancelled; the remembered folder then stays as
    // it was.
    if (path.isEmpty())
        return;
    // Done before the writing, so the chosen folder is kept even when exportTo() throws.
    RememberedFolders::remember(kind, path);
    exportTo(path);
}

void TfrmListeningLog::btnClearClick()
{
    // Nothing brings the rows back: the listener says so first, and a stray Enter keeps them.
    const std::unique_ptr<QMessageBox> question = makeMessageBox(
        QMessageBox::Question,
        QStringLiteral("Clear the listening log? Its %1 rests are removed from this window and from its file %2, and "
                       "cannot be brought back.")
            .arg(m_history->rowCount())
            .arg(m_history->path()),
        {}, this);
    question->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Enter answers No, and the escape button below makes Escape and closing the box answer No as
    // well; only a deliberate Yes clears the history.
    question->setDefaultButton(QMessageBox::No);
    question->setEscapeButton(QMessageBox::No);
    if (question->exec() == QMessageBox::Yes)
        m_history->clear();
}

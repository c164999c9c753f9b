// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/TfrmMonitor.h"

#include "formats/TextFile.h"
#include "monitor/TrafficModel.h"
#include "monitor/TrafficRecorder.h"
#include "platform/application/Errors.h"
#include "platform/application/Guard.h"
#include "platform/widgets/EscapeCloses.h"
#include "platform/registry/RememberedFolders.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

// Shows recorded CI-V traffic as a table that can be paused, cleared, copied and saved. Each
// recorded row goes through take() into m_pending, and showPending() moves the waiting rows into
// the model in one batch when the timer fires, so a burst costs one update of the view. While
// Pause is checked the rows stay in m_pending. m_following, kept by the scroll bar's position,
// decides whether a new batch scrolls to the end or the rows being read keep their place.
// Recording starts when the window is shown and stops when it is closed.
TfrmMonitor::TfrmMonitor(ReceiverLink* link, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_recorder(new TrafficRecorder(link, this)),
      m_model(new TrafficModel(this)),
      m_refresh(new QTimer(this))
{
    setupUi(this);
    closeOnEscape(this);
    tvTraffic->setModel(m_model);
    // Fixed row heights and column widths: the view never measures 10,000 rows.
    tvTraffic->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tvTraffic->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Widths are counted in digits of the window's font, so the columns grow with it.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    tvTraffic->setColumnWidth(TrafficModel::TimeColumn, 13 * digit);
    tvTraffic->setColumnWidth(TrafficModel::DirectionColumn, 10 * digit);
    tvTraffic->setColumnWidth(TrafficModel::BytesColumn, 36 * digit);

    // Single shot: take() starts it when a row arrives, so nothing ticks while the bus is quiet.
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(RefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &TfrmMonitor::showPending);
    connect(m_recorder, &TrafficRecorder::recorded, this, &TfrmMonitor::take);
    connect(tvTraffic->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfrmMonitor::followScrollBar);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { keepPlace(last - first + 1); });

    connect(btnPause, &QAbstractButton::toggled, this, guardedSlot(this, &TfrmMonitor::btnPauseToggled));
    connect(btnClear, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmMonitor::btnClearClick));
    connect(btnCopy, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmMonitor::btnCopyClick));
    connect(btnSave, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmMonitor::btnSaveClick));
    // A QShortcut works by default in the whole window, so Copy does not need the focus to be in
    // the table.
    auto* copy = new QShortcut(QKeySequence::Copy, tvTraffic);
    connect(copy, &QShortcut::activated, this, guardedSlot(this, &TfrmMonitor::btnCopyClick));
}

TrafficModel* TfrmMonitor::model() const
{
    return m_model;
}

bool TfrmMonitor::isFollowing() const
{
    return m_following;
}

void TfrmMonitor::showEvent(QShowEvent* event)
{
    // Taken at every show, so the model follows a palette that changed while the window was
    // closed.
    m_model->setGround(tvTraffic->palette().color(QPalette::Base));
    m_recorder->start();
    QWidget::showEvent(event);
}

void TfrmMonitor::closeEvent(QCloseEvent* event)
{
    // Only closing stops the recorder; a minimised window goes on recording. The rows in the model
    // and in m_pending are not cleared here.
    m_recorder->stop();
    QWidget::closeEvent(event);
}

void TfrmMonitor::take(const TrafficRow& row)
{
    // While paused the rows wait, but no more than the table could show.
    if (m_pending.size() >= m_model->capacity())
        m_pending.removeFirst();
    m_pending.append(row);
    // A paused window only updates its count. Otherwise the first row starts the timer and later
    // ones join its batch; a running timer is not started again, as steady traffic would then put
    // the update off without end.
    if (btnPause->isChecked())
        showCount();
    else if (!m_refresh->isActive())
        m_refresh->start();
}

void TfrmMonitor::showPending()
{
    // Pause may be pressed after the timer was started; the rows then keep waiting until it is
    // released.
    if (btnPause->isChecked() || m_pending.isEmpty())
        return;
    // Copied before the append, because new rows raise the scroll bar's maximum and rows removed
    // move it, either of which can change m_following on the way.
    const bool following = m_following;
    m_model->append(std::exchange(m_pending, {}));
    if (following)
        tvTraffic->scrollToBottom();
    showCount();
}

void TfrmMonitor::btnPauseToggled(bool paused)
{
    if (!paused)
        showPending();
    // Needed even after showPending(), which returns without a new count when nothing waits; the
    // label would go on saying "paused".
    showCount();
}

void TfrmMonitor::btnClearClick()
{
    m_model->clear();
    // Rows still waiting go too, or they would turn up in the emptied table at the next refresh.
    m_pending.clear();
    m_following = true;
    showCount();
}

void TfrmMonitor::btnCopyClick()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TfrmMonitor::btnSaveClick()
{
    const QString kind = QStringLiteral("CI-V traffic");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save CI-V traffic"),
                                                      RememberedFolders::startIn(kind, QStringLiteral("civ-traffic.txt")),
                                                      QStringLiteral("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    RememberedFolders::remember(kind, path);
    saveTo(path);
}

QString TfrmMonitor::selectedText() const
{
    QList<int> rows;
    for (const QModelIndex& index : tvTraffic->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model does not promise table order, so the rows are sorted to put the copied
    // lines in the order they are shown.
    std::sort(rows.begin(), rows.end());
    QString text;
    for (const int row : std::as_const(rows))
        text += lineText(m_model->row(row)) + QLatin1Char('\n');
    return text;
}

void TfrmMonitor::saveTo(const QString& path) const
{
    QByteArray bytes;
    // Saves the rows in the table; those waiting during a pause are not among them.
    for (int row = 0; row < m_model->rowCount(); ++row)
        bytes += lineText(m_model->row(row)).toUtf8() + '\n';
    // All or nothing: a failed save leaves an existing file as it was. The file goes into a folder
    // the operator chose, never into one made for it.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("%1 cannot be written: the folder %2 does not exist").arg(path, folder));
    try {
        TextFile::replace(path, bytes);
    } catch (const Error& error) {
        // Thrown anew so that the message names the file as well as the reason.
        throw Error(QStringLiteral("%1 cannot be written: %2").arg(path, error.message()));
    }
}

void TfrmMonitor::followScrollBar(int value)
{
    // When all rows fit, value and maximum are both 0, which counts as following.
    m_following = value >= tvTraffic->verticalScrollBar()->maximum();
}

// Rows that fall off the top would otherwise slide the rows the operator is reading upwards.
void TfrmMonitor::keepPlace(int removed)
{
    // A view at the end needs no correction: showPending() scrolls it down after the append.
    if (m_following)
        return;
    QScrollBar* bar = tvTraffic->verticalScrollBar();
    // Moves the bar up by as many steps as rows were removed: 500 with 20 removed gives 480. At 10
    // with 20 removed the rows being read are partly gone, and the view stops at 0.
    bar->setValue(qMax(0, bar->value() - removed));
}

void TfrmMonitor::showCount()
{
    QString text = QStringLiteral("%1 rows").arg(m_model->rowCount());
    if (btnPause->isChecked())
        text = QStringLiteral("paused, %1 waiting; ").arg(m_pending.size()) + text;
    // Reads "300 rows", or "paused, 12 waiting; 300 rows" while paused.
    lblRows->setText(text);
}

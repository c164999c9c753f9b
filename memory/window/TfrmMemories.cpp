// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/window/TfrmMemories.h"

#include "link/ReceiverLink.h"
#include "memory/ChannelMode.h"
#include "memory/MemoryConversation.h"
#include "memory/MemoryReport.h"
#include "platform/application/Errors.h"
#include "platform/widgets/EscapeCloses.h"
#include "platform/widgets/ListCellDelegate.h"

#include <QHeaderView>
#include <QThread>

#include <utility>

// Runs the memory window, which shows the channel table, starts jobs on the radio and saves the
// channel names. The buttons for the radio build a MemoryJob and hand it to startJob(); the
// conversation works on m_table, reports progress and ends in jobFinished(), which shows its
// report. Writing takes two steps, with the plan held in m_plan between the summary and the
// confirmation. updateButtons() has to follow changes of the link or the job, as it decides what
// can be clicked or edited meanwhile.
TfrmMemories::TfrmMemories(ReceiverLink* link, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_link(link),
      m_conversation(new MemoryConversation(*link, m_table, this))
{
    // This creates the widgets, so it comes before anything that uses them.
    setupUi(this);
    closeOnEscape(this);
    tvMemories->setModel(&m_table);
    tvMemories->verticalHeader()->hide();
    tvMemories->horizontalHeader()->setStretchLastSection(true);
    // A list of the modes a channel takes, so that no mode the radio lacks can be typed.
    const ListCellDelegate::List modes{MemoryTable::ModeColumn, channelModeNames(), QStringLiteral("comboChannelMode"),
                                       true};
    tvMemories->setItemDelegateForColumn(MemoryTable::ModeColumn, new ListCellDelegate(modes, this));
    frmWriteSummary->hide();

    const ChannelNameFile::Loaded loaded = m_names.load();
    // The names go in before saveNames() is connected, and setNames() emits no nameChanged(), so
    // loading does not cause a save.
    m_table.setNames(loaded.names);
    QStringList problems = loaded.problems;
    // An error goes above the single problems, so that it is read first.
    if (!loaded.error.isEmpty())
        problems.prepend(loaded.error);
    lblMemoryReport->setText(problems.join(QLatin1Char('\n')));

    connect(&m_table, &MemoryTable::nameChanged, this, &TfrmMemories::saveNames);
    connect(&m_table, &MemoryTable::entryRefused, this, [this](int number, const QString& reason) {
        lblMemoryReport->setText(tr("Channel %1: %2").arg(number).arg(reason));
    });
    connect(btnReadMemories, &QPushButton::clicked, this, &TfrmMemories::btnReadMemoriesClick);
    connect(btnWriteMemories, &QPushButton::clicked, this, &TfrmMemories::btnWriteMemoriesClick);
    connect(btnConfirmWrite, &QPushButton::clicked, this, &TfrmMemories::btnConfirmWriteClick);
    // This only hides the summary; m_plan stays as it is until the next press of the write button
    // replaces it.
    connect(btnKeepEditing, &QPushButton::clicked, frmWriteSummary, &QWidget::hide);
    connect(btnClearMemory, &QPushButton::clicked, this, &TfrmMemories::btnClearMemoryClick);
    connect(btnGoToChannel, &QPushButton::clicked, this, &TfrmMemories::btnGoToChannelClick);
    connect(btnBackToVfo, &QPushButton::clicked, this, &TfrmMemories::btnBackToVfoClick);
    connect(btnImportMemories, &QPushButton::clicked, this, &TfrmMemories::btnImportMemoriesClick);
    connect(btnExportMemories, &QPushButton::clicked, this, &TfrmMemories::btnExportMemoriesClick);
    connect(btnCancelMemories, &QPushButton::clicked, m_conversation, &MemoryConversation::cancel);
    connect(m_conversation, &MemoryConversation::progress, this, [this](int done, int total) {
        // A progress bar with both ends at 0 shows a busy animation instead of a value, so a total
        // of 0 is raised to 1.
        pbMemories->setMaximum(qMax(total, 1));
        pbMemories->setValue(done);
    });
    connect(m_conversation, &MemoryConversation::finished, this, &TfrmMemories::jobFinished);
    connect(m_link, &ReceiverLink::opened, this, &TfrmMemories::updateButtons);
    connect(m_link, &ReceiverLink::closed, this, &TfrmMemories::updateButtons);
    updateButtons();
}

TfrmMemories::~TfrmMemories()
{
    if (m_import) {
        // Destroying a QThread that is still running aborts the program, so closing down blocks
        // here until the import has ended.
        m_import->wait();
        delete m_import;
    }
}

void TfrmMemories::btnReadMemoriesClick()
{
    QList<int> channels = selectedChannels();
    // With no row selected, the read covers all 99 channels.
    if (channels.isEmpty()) {
        for (int number = MemoryTable::FirstChannel; number <= MemoryTable::LastChannel; ++number)
            channels.append(number);
    }
    startJob(MemoryJob::reading(channels));
}

void TfrmMemories::btnWriteMemoriesClick()
{
    // The writes summarised here are the ones btnConfirmWriteClick() sends, so the operator agrees
    // to exactly this list.
    m_plan = planWrites(m_table.pendingChannels());
    if (m_plan.isEmpty()) {
        lblMemoryReport->setText(tr("No row is edited: nothing to write."));
        return;
    }
    lblWriteSummary->setText(m_plan.summary());
    frmWriteSummary->show();
}

void TfrmMemories::btnConfirmWriteClick()
{
    frmWriteSummary->hide();
    if (!m_plan.isEmpty())
        startJob(MemoryJob::writing(m_plan.writes));
    // Dropped whether or not the job started; the next press of the write button plans afresh from
    // the table.
    m_plan = {};
}

void TfrmMemories::btnClearMemoryClick()
{
    // Only the table changes here. The radio's channel is cleared when the emptied row is written.
    for (int number : selectedChannels())
        m_table.setContents(number, std::nullopt);
}

void TfrmMemories::btnGoToChannelClick()
{
    const QList<int> channels = selectedChannels();
    // The radio can go to one channel at a time, so an empty or a multiple selection gets a
    // message instead of a job.
    if (channels.size() == 1)
        startJob(MemoryJob::goingTo(channels.first()));
    else
        lblMemoryReport->setText(tr("Select the one channel to go to."));
}

void TfrmMemories::btnBackToVfoClick()
{
    startJob(MemoryJob::returningToVfo());
}

void TfrmMemories::saveNames()
{
    try {
        // Saves the kept names, not those shown, so a name on a row still waiting to be written is
        // left out. A failed save is caught here because an exception must not pass through Qt's
        // signal delivery.
        m_names.save(m_table.keptNames());
    } catch (const Error& error) {
        lblMemoryReport->setText(error.message());
    }
}

QList<int> TfrmMemories::selectedChannels() const
{
    QList<int> channels;
    for (const QModelIndex& index : tvMemories->selectionModel()->selectedRows())
        channels.append(m_table.channelAt(index.row()));
    // selectedRows() promises no order, so the channels are sorted to be worked through in
    // ascending order.
    std::sort(channels.begin(), channels.end());
    return channels;
}

bool TfrmMemories::startJob(MemoryJob job)
{
    if (!m_link->isOpen()) {
        lblMemoryReport->setText(tr("The radio is not connected."));
        return false;
    }
    // A summary still on display describes the table as it was before this job, so it is taken
    // away.
    frmWriteSummary->hide();
    lblMemoryReport->clear();
    const bool started = m_conversation->start(std::move(job));
    // Called after start(), so that running() already tells of the new job.
    updateButtons();
    return started;
}

void TfrmMemories::jobFinished(const MemoryReport& report)
{
    lblMemoryReport->setText(report.summary());
    updateButtons();
    // The flag is cleared as it is read, so a request to close after writing applies to one job
    // and cannot close the window after a later one.
    if (!std::exchange(m_closeAfterWrite, false))
        return;
    // Reaching the end is not enough: with rows still pending the window stays open and
    // closeEnded(false) is emitted.
    if (report.end == MemoryReport::End::Done && m_table.pendingChannels().isEmpty())
        close();
    else
        emit closeEnded(false);
}

void TfrmMemories::updateButtons()
{
    const bool idle = !m_conversation->running() && !importing();
    // Clearing rows and importing change only the table, so they need idle; the buttons under
    // ready also need an open link.
    const bool ready = idle && m_link->isOpen();
    for (QPushButton* button : {btnReadMemories, btnWriteMemories, btnConfirmWrite, btnGoToChannel, btnBackToVfo})
        button->setEnabled(ready);
    // The table is the job's while it runs.
    btnClearMemory->setEnabled(idle);
    btnImportMemories->setEnabled(idle);
    // Only an import holds back the export, which stays available while a job runs.
    btnExportMemories->setEnabled(!importing());
    btnCancelMemories->setEnabled(!idle);
    tvMemories->setEditTriggers(idle ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                        | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

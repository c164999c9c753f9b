// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/window/TfrmMemories.h"

#include "formats/TextFile.h"
#include "link/ReceiverLink.h"
#include "memory/ChannelImport.h"
#include "memory/MemoryConversation.h"
#include "memory/MemoryReport.h"
#include "platform/application/Errors.h"
#include "platform/application/Messages.h"
#include "platform/registry/RememberedFolders.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>

namespace {

// The memory files' folder, remembered apart from the bookmarks'.
const QString FileKind = QStringLiteral("Memory channels");

// "1 channel", "12 channels"
QString counted(qsizetype count, const char* noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(noun), count == 1 ? "" : "s");
}

} // namespace

TfrmMemories::TfrmMemories(ReceiverLink* link, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_link(link),
      m_conversation(new MemoryConversation(*link, m_table, this))
{
    setupUi(this);
    tvMemories->setModel(&m_table);
    tvMemories->verticalHeader()->hide();
    tvMemories->horizontalHeader()->setStretchLastSection(true);
    frmWriteSummary->hide();

    const ChannelNameFile::Loaded loaded = m_names.load();
    m_table.setNames(loaded.names);
    QStringList problems = loaded.problems;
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
    connect(btnKeepEditing, &QPushButton::clicked, frmWriteSummary, &QWidget::hide);
    connect(btnClearMemory, &QPushButton::clicked, this, &TfrmMemories::btnClearMemoryClick);
    connect(btnGoToChannel, &QPushButton::clicked, this, &TfrmMemories::btnGoToChannelClick);
    connect(btnBackToVfo, &QPushButton::clicked, this, &TfrmMemories::btnBackToVfoClick);
    connect(btnImportMemories, &QPushButton::clicked, this, &TfrmMemories::btnImportMemoriesClick);
    connect(btnExportMemories, &QPushButton::clicked, this, &TfrmMemories::btnExportMemoriesClick);
    connect(btnCancelMemories, &QPushButton::clicked, m_conversation, &MemoryConversation::cancel);
    connect(m_conversation, &MemoryConversation::progress, this, [this](int done, int total) {
        pbMemories->setMaximum(qMax(total, 1));
        pbMemories->setValue(done);
    });
    connect(m_conversation, &MemoryConversation::finished, this, &TfrmMemories::jobFinished);
    connect(m_link, &ReceiverLink::opened, this, &TfrmMemories::updateButtons);
    connect(m_link, &ReceiverLink::closed, this, &TfrmMemories::updateButtons);
    updateButtons();
}

void TfrmMemories::btnReadMemoriesClick()
{
    QList<int> channels = selectedChannels();
    if (channels.isEmpty()) {
        for (int number = MemoryTable::FirstChannel; number <= MemoryTable::LastChannel; ++number)
            channels.append(number);
    }
    startJob(MemoryJob::reading(channels));
}

void TfrmMemories::btnWriteMemoriesClick()
{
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
    m_plan = {};
}

void TfrmMemories::btnClearMemoryClick()
{
    for (int number : selectedChannels())
        m_table.setContents(number, std::nullopt);
}

void TfrmMemories::btnGoToChannelClick()
{
    const QList<int> channels = selectedChannels();
    if (channels.size() == 1)
        startJob(MemoryJob::goingTo(channels.first()));
    else
        lblMemoryReport->setText(tr("Select the one channel to go to."));
}

void TfrmMemories::btnBackToVfoClick()
{
    startJob(MemoryJob::returningToVfo());
}

void TfrmMemories::btnImportMemoriesClick()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Import memory channels"),
                                                      RememberedFolders::startIn(FileKind), FrequencyFile::dialogFilters());
    if (path.isEmpty())
        return;
    RememberedFolders::remember(FileKind, path);
    importFrom(path);
}

void TfrmMemories::btnExportMemoriesClick()
{
    QString filter;
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export memory channels"), RememberedFolders::startIn(FileKind, QStringLiteral("memory-channels.csv")),
        FrequencyFile::dialogFilters(), &filter);
    if (path.isEmpty())
        return;
    RememberedFolders::remember(FileKind, path);
    exportTo(path, FrequencyFile::formatOfFilter(filter));
}

bool TfrmMemories::importFrom(const QString& path)
{
    QString text;
    try {
        text = FrequencyFile::readText(path);
    } catch (const Error& error) {
        lblMemoryReport->setText(error.message());
        return false;
    }
    const FrequencyFile::Contents contents = FrequencyFile::read(text);
    if (!contents.import.error.isEmpty()) {
        lblMemoryReport->setText(contents.import.error);
        return false;
    }
    QSet<int> occupied;
    for (int number = MemoryTable::FirstChannel; number <= MemoryTable::LastChannel; ++number) {
        if (m_table.channel(number).contents)
            occupied.insert(number);
    }
    const ChannelImport imported = channelsFromRows(contents.import, text, occupied);
    for (auto channel = imported.channels.cbegin(); channel != imported.channels.cend(); ++channel)
        m_table.setContents(channel.key(), channel.value());
    if (!imported.names.isEmpty()) {
        QMap<int, QString> names = m_table.names();
        names.insert(imported.names);
        m_table.setNames(names);
        saveNames();
    }
    const QString file = QFileInfo(path).fileName();
    lblMemoryReport->setText(tr("%1 from %2 to write.").arg(counted(imported.channels.size(), "channel"), file));
    if (!imported.rejected.isEmpty())
        Messages::ShowMessage(tr("%1: %2 left out, which this radio's channels cannot hold:")
                                  .arg(file, counted(imported.rejected.size(), "row")),
                              FrequencyFile::rejectedReport(imported.rejected));
    return true;
}

bool TfrmMemories::exportTo(const QString& path, FrequencyFile::Format format)
{
    const QList<FrequencyRow> rows = rowsFromTable(m_table);
    try {
        TextFile::replace(path, FrequencyFile::write(format, rows).toUtf8());
    } catch (const Error& error) {
        lblMemoryReport->setText(error.message());
        return false;
    }
    lblMemoryReport->setText(tr("%1 saved in %2.").arg(counted(rows.size(), "channel"), QFileInfo(path).fileName()));
    return true;
}

void TfrmMemories::saveNames()
{
    try {
        m_names.save(m_table.names());
    } catch (const Error& error) {
        lblMemoryReport->setText(error.message());
    }
}

QList<int> TfrmMemories::selectedChannels() const
{
    QList<int> channels;
    for (const QModelIndex& index : tvMemories->selectionModel()->selectedRows())
        channels.append(m_table.channelAt(index.row()));
    std::sort(channels.begin(), channels.end());
    return channels;
}

void TfrmMemories::startJob(MemoryJob job)
{
    if (!m_link->isOpen()) {
        lblMemoryReport->setText(tr("The radio is not connected."));
        return;
    }
    frmWriteSummary->hide();
    lblMemoryReport->clear();
    m_conversation->start(std::move(job));
    updateButtons();
}

void TfrmMemories::jobFinished(const MemoryReport& report)
{
    lblMemoryReport->setText(report.summary());
    updateButtons();
}

void TfrmMemories::updateButtons()
{
    const bool idle = !m_conversation->running();
    const bool ready = idle && m_link->isOpen();
    for (QPushButton* button : {btnReadMemories, btnWriteMemories, btnConfirmWrite, btnGoToChannel, btnBackToVfo})
        button->setEnabled(ready);
    // The table is the job's while it runs.
    btnClearMemory->setEnabled(idle);
    btnImportMemories->setEnabled(idle);
    btnCancelMemories->setEnabled(!idle);
    tvMemories->setEditTriggers(idle ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                        | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

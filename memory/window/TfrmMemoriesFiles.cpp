// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window's import and export of exchange files.
#include "memory/window/TfrmMemories.h"

#include "formats/TextFile.h"
#include "memory/ChannelImport.h"
#include "memory/ChannelList.h"
#include "platform/application/Errors.h"
#include "platform/application/Messages.h"
#include "platform/registry/RememberedFolders.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <memory>

namespace {

// The memory files' folder, remembered apart from the bookmarks'.
const QString FileKind = QStringLiteral("Memory channels");

// "1 channel", "12 channels"
QString counted(qsizetype count, const char* noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(noun), count == 1 ? "" : "s");
}

// Of the rows left out, the message lists this many: a file of many thousand rows would make a
// list nobody reads and a message box that takes seconds to lay out.
constexpr qsizetype MostRowsListed = 1000;

QString leftOutList(const QList<RejectedRow>& rejected)
{
    if (rejected.size() <= MostRowsListed)
        return FrequencyFile::rejectedReport(rejected);
    // With 1250 rows rejected, the first 1000 are listed and the last line reads "… and 250 rows
    // more."
    return FrequencyFile::rejectedReport(rejected.first(MostRowsListed)) + QLatin1Char('\n')
        + QObject::tr("… and %1 more.").arg(counted(rejected.size() - MostRowsListed, "row"));
}

QString nothingToExport()
{
    return QObject::tr("No channel holds a frequency: nothing to export. Read the channels from the radio or "
                       "import a file first.");
}

} // namespace

void TfrmMemories::btnImportMemoriesClick()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Import memory channels"),
                                                      RememberedFolders::startIn(FileKind), FrequencyFile::dialogFilters());
    // An empty path means the dialog was cancelled; the remembered folder then stays as it was.
    if (path.isEmpty())
        return;
    RememberedFolders::remember(FileKind, path);
    importFrom(path);
}

void TfrmMemories::btnExportMemoriesClick()
{
    // Asked before the dialog, so that nobody picks a file name for an empty export. exportTo()
    // checks again because it can be called without this button.
    if (rowsFromTable(m_table).isEmpty()) {
        lblMemoryReport->setText(nothingToExport());
        return;
    }
    QString filter;
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export memory channels"), RememberedFolders::startIn(FileKind, QStringLiteral("memory-channels.csv")),
        FrequencyFile::dialogFilters(), &filter);
    if (path.isEmpty())
        return;
    RememberedFolders::remember(FileKind, path);
    // The format follows the filter picked in the dialog, not the ending of the file name.
    exportTo(path, FrequencyFile::formatOfFilter(filter));
}

void TfrmMemories::importFrom(const QString& path)
{
    // A second import is dropped without a message or an importEnded() of its own; the one under
    // way goes on.
    if (importing())
        return;
    // The channels in use are collected here, on the window's thread, and handed over as a copy,
    // so the reading thread never touches m_table.
    QSet<int> occupied;
    for (int number = MemoryTable::FirstChannel; number <= MemoryTable::LastChannel; ++number) {
        if (m_table.channel(number).contents)
            occupied.insert(number);
    }
    // A file of many thousand rows takes a noticeable time to read: the window stays live and
    // shows that it works, and the table waits for the result.
    auto read = std::make_shared<ChannelFileImport>();
    // The thread writes its result into the shared object, and the window looks at it only after
    // finished. Both lambdas hold a share, so it outlives whichever ends first.
    m_import = QThread::create([path, occupied, read] { *read = importChannelFile(path, occupied); });
    // With this as the context, the lambda runs on the window's thread, where widgets and the
    // table may be changed.
    connect(m_import, &QThread::finished, this, [this, path, read] {
        m_import->deleteLater();
        // Cleared before updateButtons() and importRead(), so that importing() is already false
        // for the buttons and for whoever hears importEnded().
        m_import = nullptr;
        pbMemories->setRange(0, 1);
        pbMemories->reset();
        updateButtons();
        importRead(path, *read);
    });
    lblMemoryReport->setText(tr("Reading %1…").arg(QFileInfo(path).fileName()));
    // A range of 0 to 0 makes Qt show a busy bar without a percentage; the 0 to 1 range set at the
    // end stops it.
    pbMemories->setRange(0, 0);
    updateButtons();
    m_import->start();
}

void TfrmMemories::importRead(const QString& path, const ChannelFileImport& read)
{
    // A file that could not be read leaves the table untouched.
    if (!read.error.isEmpty()) {
        lblMemoryReport->setText(read.error);
        emit importEnded(false);
        return;
    }
    const ChannelImport& imported = read.import;
    QList<int> unread;
    // Only channels the file names are changed; the others keep their contents, names and edits.
    for (auto channel = imported.channels.cbegin(); channel != imported.channels.cend(); ++channel) {
        const MemoryChannel& row = m_table.channel(channel.key());
        // A row counts as unread when it is neither known from the radio nor written. This is
        // judged before setContents() changes the row.
        if (!row.radioKnown && !row.written)
            unread.append(channel.key());
        m_table.setContents(channel.key(), channel.value());
        // The file's row is the whole channel: without a name of its own it has none.
        m_table.setName(channel.key(), imported.names.value(channel.key()));
    }
    const QString file = QFileInfo(path).fileName();
    QString report = tr("%1 from %2 to write.").arg(counted(imported.channels.size(), "channel"), file);
    if (!unread.isEmpty()) {
        const QString notRead = unread.size() == 1 ? tr("Channel %1 was not read") : tr("Channels %1 were not read");
        report += QLatin1Char('\n') + notRead.arg(channelListText(unread))
            + tr(" from the radio: what it holds there is unknown, and the write replaces it.");
    }
    lblMemoryReport->setText(report);
    // Rows left out do not make the import a failure: the others are in the table by now, and
    // importEnded(true) still follows.
    if (!imported.rejected.isEmpty())
        Messages::ShowMessage(tr("%1: %2 left out, which this radio's channels cannot hold:")
                                  .arg(file, counted(imported.rejected.size(), "row")),
                              leftOutList(imported.rejected));
    emit importEnded(true);
}

bool TfrmMemories::exportTo(const QString& path, FrequencyFile::Format format)
{
    const QList<FrequencyRow> rows = rowsFromTable(m_table);
    if (rows.isEmpty()) {
        lblMemoryReport->setText(nothingToExport());
        return false;
    }
    // An Error from building the text or from replacing the file ends as a message in the window
    // and false; an exception of another type passes on to the caller.
    try {
        TextFile::replace(path, FrequencyFile::write(format, rows).toUtf8());
    } catch (const Error& error) {
        lblMemoryReport->setText(error.message());
        return false;
    }
    lblMemoryReport->setText(tr("%1 saved in %2.").arg(counted(rows.size(), "channel"), QFileInfo(path).fileName()));
    return true;
}

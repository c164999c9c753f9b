// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/ListeningHistory.h"

#include "formats/CsvText.h"
#include "formats/ModeText.h"
#include "frequency/FrequencyText.h"
#include "platform/registry/HiveFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The recordings by their file names alone: their folder is the same for all.
QString recordingNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    return names.join(QStringLiteral(", "));
}

} // namespace

// The file is read before anyone can connect to the signals, so what load() found wrong is kept
// for loadReport() and loadSummary() to tell.
ListeningHistory::ListeningHistory(const QString& path, qsizetype capacity, QObject* parent)
    : QAbstractTableModel(parent),
      m_path(path),
      m_capacity(capacity)
{
    load();
}

QString ListeningHistory::defaultPath()
{
    return HiveFile::folder() + QStringLiteral("/listening-log.csv");
}

int ListeningHistory::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListeningHistory::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ListeningHistory::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const ListeningRow& row = m_rows.at(size_t(index.row()));
    if (role == Qt::TextAlignmentRole && (index.column() == FrequencyColumn || index.column() == RestColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (Column(index.column())) {
    case StartColumn:
        return row.start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FrequencyColumn:
        return megahertzText(row.hertz);
    case ModeColumn:
        return row.mode ? ModeText::name(*row.mode) : QString();
    case RestColumn:
        return ListeningCsv::secondsText(row.restMs);
    case BookmarkColumn:
        return row.bookmark;
    case RecordingsColumn:
        return recordingNames(row.recordings);
    case ColumnCount:
        break;
    }
    return {};
}

QVariant ListeningHistory::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (Column(section)) {
    case StartColumn:
        return QStringLiteral("Start");
    case FrequencyColumn:
        return QStringLiteral("MHz");
    case ModeColumn:
        return QStringLiteral("Mode");
    case RestColumn:
        return QStringLiteral("Rest (s)");
    case BookmarkColumn:
        return QStringLiteral("Bookmark");
    case RecordingsColumn:
        return QStringLiteral("Recording");
    case ColumnCount:
        break;
    }
    return {};
}

void ListeningHistory::append(const ListeningRow& row)
{
    // Without this, a capacity of zero would reach front() on an empty deque.
    if (m_capacity <= 0)
        return;
    if (m_rows.size() >= size_t(m_capacity)) {
        beginRemoveRows({}, 0, 0);
        // The oldest row leaves the totals while it can still be read; after pop_front() it is
        // gone.
        count(m_rows.front(), -1);
        m_rows.pop_front();
        endRemoveRows();
    }
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    count(row, 1);
    endInsertRows();
    // Sent once rows and totals agree again, and before the save, so the row shows even when the
    // disk refuses it.
    emit totalsChanged();
    // An unsaved row pushed out by the capacity can no longer be written. With 3 rows held, all
    // unsaved, one more append leaves the count at 3, not 4: saveNewRows() counts back this many
    // rows from the end.
    m_unsaved = std::min(m_unsaved + 1, qsizetype(m_rows.size()));
    saveNewRows();
}

void ListeningHistory::clear()
{
    beginResetModel();
    m_rows.clear();
    m_totals.clear();
    endResetModel();
    emit totalsChanged();
    // Rows still waiting to be saved went with the rest, so rewriteFile() has just the header to
    // write.
    m_unsaved = 0;
    rewriteFile();
}

QList<ListeningHistory::Total> ListeningHistory::totals() const
{
    QList<Total> result(m_totals.cbegin(), m_totals.cend());
    std::sort(result.begin(), result.end(), [](const Total& a, const Total& b) {
        // Equal times go by the lower frequency, since the hash gives its entries in no fixed
        // order.
        return a.restMs != b.restMs ? a.restMs > b.restMs : a.hertz < b.hertz;
    });
    return result;
}

QString ListeningHistory::csvText() const
{
    QString text = CsvText::line(ListeningCsv::header(), u',');
    for (const ListeningRow& row : m_rows)
        text += CsvText::line(ListeningCsv::fields(row), u',');
    return text;
}

// Adds a row with sign 1 and takes it out with -1. Rests of 2000 and 3000 ms on one frequency make
// 2 rests and 5000 ms; when the first is dropped, 1 and 3000 remain.
void ListeningHistory::count(const ListeningRow& row, int sign)
{
    Total& total = m_totals[row.hertz];
    total.hertz = row.hertz;
    total.rests += sign;
    total.restMs += sign * row.restMs;
    // Rows are added oldest first and dropped from the old end, so the latest row's name stands
    // when an older one goes.
    if (sign > 0)
        total.bookmark = row.bookmark;
    // Keeps totals() to frequencies that still have a row.
    if (total.rests == 0)
        m_totals.remove(row.hertz);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/ListeningHistory.h"

#include "formats/CsvText.h"
#include "formats/ModeText.h"
#include "formats/TextFile.h"
#include "platform/application/Errors.h"
#include "platform/registry/HiveFile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 MostBytes = 64 * 1024 * 1024;

// A file of junk could have a problem in every line: the report names the first few.
constexpr qsizetype MostLinesReported = 20;

QString megahertzText(qint64 hertz)
{
    return QStringLiteral("%1.%2").arg(hertz / 1'000'000).arg(hertz % 1'000'000 / 100, 4, 10, QLatin1Char('0'));
}

QString linesText(const QStringList& lines)
{
    if (lines.size() <= MostLinesReported)
        return lines.join(u'\n');
    return lines.first(MostLinesReported).join(u'\n')
        + QStringLiteral("\n... and %1 more").arg(lines.size() - MostLinesReported);
}

} // namespace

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
    case ColumnCount:
        break;
    }
    return {};
}

void ListeningHistory::append(const ListeningRow& row)
{
    if (m_capacity <= 0)
        return;
    if (m_rows.size() >= size_t(m_capacity)) {
        beginRemoveRows({}, 0, 0);
        count(m_rows.front(), -1);
        m_rows.pop_front();
        endRemoveRows();
    }
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    count(row, 1);
    endInsertRows();
    emit totalsChanged();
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
    m_unsaved = 0;
    rewriteFile();
}

QList<ListeningHistory::Total> ListeningHistory::totals() const
{
    QList<Total> result(m_totals.cbegin(), m_totals.cend());
    std::sort(result.begin(), result.end(), [](const Total& a, const Total& b) {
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

void ListeningHistory::load()
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return;
    QFile file(m_path);
    if (!info.isFile() || info.size() > MostBytes || !file.open(QIODevice::ReadOnly)) {
        // Nothing is written over what could not be read.
        m_leaveFileAlone = true;
        m_loadReport = QStringLiteral("The listening log %1 cannot be read (%2); new rows are not saved.")
                           .arg(m_path,
                                !info.isFile()                ? QStringLiteral("it is not a plain file")
                                    : info.size() > MostBytes ? QStringLiteral("it is larger than 64 MiB")
                                                              : file.errorString());
        m_loadSummary = m_loadReport;
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // What makes the file no listening log, and the rows of one that cannot be read.
    QStringList damage;
    QStringList skipped;
    if (decoder.hasError())
        damage.append(QStringLiteral("the file holds bytes that are not UTF-8 text"));
    const QList<CsvText::Record> records = CsvText::read(text, u',');
    qsizetype first = 0;
    if (records.isEmpty() || records.first().fields == ListeningCsv::header())
        first = 1;
    else
        damage.append(QStringLiteral("line 1: the first row is not the header ") + ListeningCsv::header().join(u','));
    std::deque<ListeningRow> rows;
    for (qsizetype i = first; i < records.size(); ++i) {
        const CsvText::Record& record = records.at(i);
        if (!record.complete) {
            // Whatever is appended after it would be read as part of it.
            damage.append(QStringLiteral("line %1: a quoted field is not closed before the end of the file (%2)")
                              .arg(record.line)
                              .arg(record.text));
            continue;
        }
        QString problem;
        if (const std::optional<ListeningRow> row = ListeningCsv::row(record.fields, &problem))
            rows.push_back(*row);
        else
            skipped.append(QStringLiteral("line %1: %2 (%3)").arg(record.line).arg(problem, record.text));
    }
    const qsizetype read = keep(std::move(rows));

    if (!damage.isEmpty()) {
        const QString lines = linesText(damage + skipped);
        try {
            const QString keptAs = TextFile::keepAsideAndReplace(m_path, csvText().toUtf8());
            m_rowsInFile = qsizetype(m_rows.size());
            m_loadSummary = QStringLiteral("The listening log %1 was damaged: it was kept as %2, and the rows that "
                                           "could be read (%3) are in use.")
                                .arg(m_path, keptAs)
                                .arg(m_rows.size());
        } catch (const Error& error) {
            m_leaveFileAlone = true;
            m_loadSummary = QStringLiteral("The listening log %1 is damaged and could not be rebuilt (%2): it is left "
                                           "as it was, and new rows are not saved.")
                                .arg(m_path, error.message());
        }
        m_loadReport = m_loadSummary + u'\n' + lines;
        return;
    }
    m_rowsInFile = read;
    m_needsLineEnd = !bytes.isEmpty() && !bytes.endsWith('\n');
    if (!skipped.isEmpty()) {
        m_loadSummary = QStringLiteral("The listening log %1 has rows that cannot be read (%2 of %3): they were "
                                       "skipped and left in the file, and the others are in use.")
                            .arg(m_path)
                            .arg(skipped.size())
                            .arg(skipped.size() + read);
        m_loadReport = m_loadSummary + u'\n' + linesText(skipped);
    } else if (read > qsizetype(m_rows.size())) {
        // Longer than the cap, and nothing in it but rows: cut to the rows held.
        rewriteFile();
    }
}

qsizetype ListeningHistory::keep(std::deque<ListeningRow> rows)
{
    const qsizetype read = qsizetype(rows.size());
    while (rows.size() > size_t(std::max<qsizetype>(m_capacity, 0)))
        rows.pop_front();
    m_rows = std::move(rows);
    for (const ListeningRow& row : m_rows)
        count(row, 1);
    return read;
}

void ListeningHistory::count(const ListeningRow& row, int sign)
{
    Total& total = m_totals[row.hertz];
    total.hertz = row.hertz;
    total.rests += sign;
    total.restMs += sign * row.restMs;
    if (sign > 0)
        total.bookmark = row.bookmark;
    if (total.rests == 0)
        m_totals.remove(row.hertz);
}

void ListeningHistory::saveNewRows()
{
    if (m_leaveFileAlone)
        return;
    if (m_rewritePending || m_rowsInFile + m_unsaved > 2 * m_capacity || !QFileInfo::exists(m_path)) {
        rewriteFile();
        return;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        saveFailedBecause(file.errorString());
        return;
    }
    QByteArray bytes;
    if (file.size() == 0)
        bytes = CsvText::line(ListeningCsv::header(), u',').toUtf8();
    else if (m_needsLineEnd)
        bytes = "\r\n";
    for (size_t i = m_rows.size() - size_t(m_unsaved); i < m_rows.size(); ++i)
        bytes += CsvText::line(ListeningCsv::fields(m_rows.at(i)), u',').toUtf8();
    try {
        TextFile::append(file, bytes);
    } catch (const Error& error) {
        saveFailedBecause(error.message());
        return;
    }
    m_rowsInFile += m_unsaved;
    m_unsaved = 0;
    m_needsLineEnd = false;
    saveWorked();
}

void ListeningHistory::rewriteFile()
{
    if (m_leaveFileAlone)
        return;
    try {
        TextFile::replace(m_path, csvText().toUtf8());
    } catch (const Error& error) {
        m_rewritePending = true;
        saveFailedBecause(error.message());
        return;
    }
    m_rowsInFile = qsizetype(m_rows.size());
    m_unsaved = 0;
    m_rewritePending = false;
    m_needsLineEnd = false;
    saveWorked();
}

void ListeningHistory::saveFailedBecause(const QString& reason)
{
    if (std::exchange(m_writeFailed, true))
        return;
    const QString text = QStringLiteral("The listening log %1 cannot be saved: %2").arg(m_path, reason);
    qWarning().noquote() << text;
    emit saveFailed(text);
}

void ListeningHistory::saveWorked()
{
    if (std::exchange(m_writeFailed, false))
        emit savedAgain();
}

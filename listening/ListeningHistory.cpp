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

namespace {

constexpr qint64 MostBytes = 64 * 1024 * 1024;

QString megahertzText(qint64 hertz)
{
    return QStringLiteral("%1.%2").arg(hertz / 1'000'000).arg(hertz % 1'000'000 / 100, 4, 10, QLatin1Char('0'));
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
    appendToFile(row);
}

void ListeningHistory::clear()
{
    beginResetModel();
    m_rows.clear();
    m_totals.clear();
    endResetModel();
    emit totalsChanged();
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
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    file.close();
    QStringList damage;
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
        QString problem;
        const std::optional<ListeningRow> row =
            record.complete ? ListeningCsv::row(record.fields, &problem) : std::nullopt;
        if (!record.complete)
            problem = QStringLiteral("a quoted field is not closed before the end of the file");
        if (row)
            rows.push_back(*row);
        else
            damage.append(QStringLiteral("line %1: %2 (%3)").arg(record.line).arg(problem, record.text));
    }
    m_rowsInFile = qsizetype(rows.size());
    while (rows.size() > size_t(std::max<qsizetype>(m_capacity, 0)))
        rows.pop_front();
    m_rows = std::move(rows);
    for (const ListeningRow& row : m_rows)
        count(row, 1);

    if (!damage.isEmpty()) {
        QString keptAs;
        try {
            keptAs = TextFile::keepAside(m_path);
        } catch (const Error& error) {
            m_leaveFileAlone = true;
            m_loadReport = QStringLiteral("The listening log %1 is damaged and cannot be kept aside (%2); new rows "
                                          "are not saved.")
                               .arg(m_path, error.message());
            return;
        }
        m_loadReport = QStringLiteral("The listening log %1 was damaged:\n%2\nIt was kept as %3; the %4 rows that "
                                      "could be read are kept.")
                           .arg(m_path, damage.join(u'\n'), keptAs)
                           .arg(m_rows.size());
        rewriteFile();
    } else if (m_rowsInFile > qsizetype(m_rows.size())) {
        rewriteFile();
    }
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

void ListeningHistory::appendToFile(const ListeningRow& row)
{
    if (m_leaveFileAlone)
        return;
    if (m_rowsInFile >= 2 * m_capacity) {
        rewriteFile();
        return;
    }
    QFile file(m_path);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Append);
    QByteArray bytes;
    if (opened && file.size() == 0)
        bytes = CsvText::line(ListeningCsv::header(), u',').toUtf8();
    bytes += CsvText::line(ListeningCsv::fields(row), u',').toUtf8();
    if (opened && file.write(bytes) == bytes.size() && file.flush()) {
        m_writeFailed = false;
        ++m_rowsInFile;
        return;
    }
    if (!m_writeFailed)
        qWarning().noquote()
            << QStringLiteral("The listening log %1 cannot be saved: %2").arg(m_path, file.errorString());
    m_writeFailed = true;
}

void ListeningHistory::rewriteFile()
{
    if (m_leaveFileAlone)
        return;
    try {
        TextFile::replace(m_path, csvText().toUtf8());
        m_rowsInFile = qsizetype(m_rows.size());
        m_writeFailed = false;
    } catch (const Error& error) {
        if (!m_writeFailed)
            qWarning().noquote()
                << QStringLiteral("The listening log %1 cannot be saved: %2").arg(m_path, error.message());
        m_writeFailed = true;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The listening log's file: read at start, its rows appended as they come, written anew when it
// has grown or is cleared, and a save that fails told once.
#include "listening/ListeningHistory.h"

#include "formats/CsvText.h"
#include "formats/TextFile.h"
#include "platform/application/Errors.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <utility>

namespace {

constexpr qint64 MostBytes = 64 * 1024 * 1024;

// A file of junk could have a problem in every line: the report names the first few.
constexpr qsizetype MostLinesReported = 20;

QString linesText(const QStringList& lines)
{
    if (lines.size() <= MostLinesReported)
        return lines.join(u'\n');
    return lines.first(MostLinesReported).join(u'\n')
        + QStringLiteral("\n... and %1 more").arg(lines.size() - MostLinesReported);
}

} // namespace

void ListeningHistory::load()
{
    const TextFile::Loaded file = TextFile::load(m_path, MostBytes);
    if (!file.exists)
        return;
    if (!file.unreadable.isEmpty()) {
        // Nothing is written over what could not be read.
        m_leaveFileAlone = true;
        m_loadReport = QStringLiteral("The listening log %1 cannot be read (%2); new rows are not saved.")
                           .arg(m_path, file.unreadable);
        m_loadSummary = m_loadReport;
        return;
    }
    const QByteArray& bytes = file.bytes;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // What makes the file no listening log, and the rows of one that cannot be read.
    QStringList damage;
    QStringList skipped;
    if (!file.oversize.isEmpty())
        damage.append(file.oversize);
    if (decoder.hasError())
        damage.append(QStringLiteral("the file holds bytes that are not UTF-8 text"));
    const QList<CsvText::Record> records = CsvText::read(text, u',');
    qsizetype first = 0;
    // A log written before there were recordings is read as it is, and written anew with the
    // column at its next save, so that its rows and the new ones share one header.
    const bool withoutRecordings
        = !records.isEmpty() && records.first().fields == ListeningCsv::headerWithoutRecordings();
    if (records.isEmpty() || records.first().fields == ListeningCsv::header() || withoutRecordings)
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
    // Rows that could not be read stay in the file: it is not written anew over them.
    m_rewritePending = withoutRecordings && skipped.isEmpty();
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

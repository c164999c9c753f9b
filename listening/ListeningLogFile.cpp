// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/ListeningLogFile.h"

#include "formats/CsvText.h"
#include "formats/TextFile.h"
#include "listening/RestRecorder.h"
#include "platform/application/Errors.h"

#include <QDebug>

namespace {

bool startsWithoutRecordings(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<CsvText::Record> first = CsvText::read(QString::fromUtf8(file.readLine()), u',');
    return !first.isEmpty() && first.first().fields == ListeningCsv::headerWithoutRecordings();
}

} // namespace

ListeningLogFile::ListeningLogFile(RestRecorder* recorder, const QString& path, QObject* parent)
    : QObject(parent),
      m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw Error(QStringLiteral("The listening log %1 cannot be opened: %2").arg(path, m_file.errorString()));
    if (m_file.size() == 0) {
        try {
            TextFile::append(m_file, CsvText::line(ListeningCsv::header(), u',').toUtf8());
        } catch (const Error& error) {
            throw Error(QStringLiteral("The listening log %1 cannot be written: %2").arg(path, error.message()));
        }
    } else if (startsWithoutRecordings(path)) {
        // Only ever appended to: a file begun before there were recordings keeps its columns.
        m_columns = ListeningCsv::headerWithoutRecordings().size();
    }
    connect(recorder, &RestRecorder::rested, this, &ListeningLogFile::write);
}

QString ListeningLogFile::path() const
{
    return m_file.fileName();
}

// A row is written whole or not at all; a write that fails (a full disk) is said once, and the
// next row tries again.
void ListeningLogFile::write(const ListeningRow& row)
{
    try {
        TextFile::append(m_file, CsvText::line(ListeningCsv::fields(row).first(m_columns), u',').toUtf8());
        m_failed = false;
    } catch (const Error& error) {
        if (!m_failed)
            qWarning().noquote() << QStringLiteral("The listening log %1 could not be written: %2")
                                        .arg(m_file.fileName(), error.message());
        m_failed = true;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/ListeningLogFile.h"

#include "formats/CsvText.h"
#include "listening/RestRecorder.h"
#include "platform/application/Errors.h"

#include <QDebug>

ListeningLogFile::ListeningLogFile(RestRecorder* recorder, const QString& path, QObject* parent)
    : QObject(parent),
      m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Error(QStringLiteral("The listening log %1 cannot be opened: %2").arg(path, m_file.errorString()));
    if (m_file.size() == 0) {
        const QByteArray header = CsvText::line(ListeningCsv::header(), u',').toUtf8();
        if (m_file.write(header) != header.size() || !m_file.flush())
            throw Error(QStringLiteral("The listening log %1 cannot be written: %2").arg(path, m_file.errorString()));
    }
    connect(recorder, &RestRecorder::rested, this, &ListeningLogFile::write);
}

QString ListeningLogFile::path() const
{
    return m_file.fileName();
}

// A write that fails (a full disk) is said once; the next row tries again.
void ListeningLogFile::write(const ListeningRow& row)
{
    const QByteArray line = CsvText::line(ListeningCsv::fields(row), u',').toUtf8();
    if (m_file.write(line) == line.size() && m_file.flush()) {
        m_failed = false;
        return;
    }
    if (!m_failed)
        qWarning().noquote() << QStringLiteral("The listening log %1 could not be written: %2")
                                    .arg(m_file.fileName(), m_file.errorString());
    m_failed = true;
}

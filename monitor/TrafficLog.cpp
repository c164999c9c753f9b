// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/TrafficLog.h"

#include "monitor/TrafficRecorder.h"
#include "platform/application/Errors.h"

#include <QDebug>

// Writes each row that a recorder emits for the link to the log file as one UTF-8 line. The
// constructor opens the file before it starts the recorder, so a failed open throws with nothing
// recorded.
TrafficLog::TrafficLog(ReceiverLink* link, const QString& path, QObject* parent)
    : QObject(parent),
      m_file(path),
      m_recorder(new TrafficRecorder(link, this))
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Error(QStringLiteral("The CI-V log %1 cannot be opened: %2").arg(path, m_file.errorString()));
    connect(m_recorder, &TrafficRecorder::recorded, this, &TrafficLog::write);
    m_recorder->start();
}

QString TrafficLog::path() const
{
    return m_file.fileName();
}

void TrafficLog::write(const TrafficRow& row)
{
    const QByteArray line = lineText(row).toUtf8() + '\n';
    // A short write counts as a failure too, and stops the listening.
    if (m_file.write(line) == line.size() && m_file.flush())
        return;
    m_recorder->stop();
    qWarning().noquote() << QStringLiteral("The CI-V log %1 stopped: %2").arg(m_file.fileName(), m_file.errorString());
}

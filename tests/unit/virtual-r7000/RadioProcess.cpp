// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/virtual-r7000/RadioProcess.h"

#include <QDeadlineTimer>

// Runs the program as a child process and talks to it over its pipes. start launches it and takes
// the first output line as the device path, so it has to come before the other calls; command then
// writes to its input and readLine takes its output line by line.
RadioProcess::RadioProcess()
{
    // Its log goes to the test's output, where a failing run shows the traffic.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

RadioProcess::~RadioProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool RadioProcess::start(const QStringList& arguments)
{
    m_process.start(QStringLiteral(VIRTUAL_R7000_PROGRAM), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    m_devicePath = readLine();
    return m_devicePath.startsWith(QLatin1String("/dev/"));
}

QString RadioProcess::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // One arrival may hold only part of a line, so the wait repeats until a whole line is there,
    // time is up or the process has ended.
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
    if (!m_process.canReadLine())
        return QString();
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

void RadioProcess::command(const QString& line)
{
    m_process.write((line + QLatin1Char('\n')).toLocal8Bit());
    m_process.waitForBytesWritten(5000);
}

bool RadioProcess::waitForCleanExit(int timeoutMs)
{
    return m_process.waitForFinished(timeoutMs) && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == 0;
}

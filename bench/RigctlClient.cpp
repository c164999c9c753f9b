// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/RigctlClient.h"

#include "bench/BenchError.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStandardPaths>

QString RigctlClient::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("rigctl"));
}

RigctlClient::~RigctlClient()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // rigctl leaves at the end of its input
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void RigctlClient::start(const QString& device, int baud, const QStringList& options)
{
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // rigctl writes through stdio, which holds back a pipe's output until a buffer fills.
    m_process.start(QStringLiteral("stdbuf"),
                    QStringList{QStringLiteral("-oL"), program(), QStringLiteral("-m"), QStringLiteral("3040"),
                                QStringLiteral("-r"), device, QStringLiteral("-s"), QString::number(baud)}
                        + options);
    if (!m_process.waitForStarted(10000))
        throw BenchError(QStringLiteral("rigctl did not start: %1").arg(m_process.errorString()));
    m_process.write("f\n");
    if (!waitForAnswer(-1, 30000))
        throw BenchError(QStringLiteral("rigctl did not read the frequency on %1").arg(device));
}

double RigctlClient::setAndRead(qint64 hz, int timeoutMs)
{
    m_output.clear();
    QElapsedTimer clock;
    clock.start();
    m_process.write(QStringLiteral("F %1\nf\n").arg(hz).toLatin1());
    if (!waitForAnswer(hz, timeoutMs))
        throw BenchError(QStringLiteral("rigctl did not set and read %1 Hz").arg(hz));
    return double(clock.nsecsElapsed()) / 1e6;
}

// Waits for the answer of a read, "Frequency: <hz>" (any frequency for hz -1), on a line of its own.
bool RigctlClient::waitForAnswer(qint64 hz, int timeoutMs)
{
    const QByteArray answer = hz < 0 ? QByteArray("Frequency: ") : "Frequency: " + QByteArray::number(hz) + '\n';
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_output += m_process.readAllStandardOutput();
        const qsizetype at = m_output.indexOf(answer);
        if (at >= 0 && m_output.indexOf('\n', at) >= 0) {
            m_output.clear();
            return true;
        }
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        m_process.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
    }
}

RigctlClient::Answers RigctlClient::run(const QStringList& commands, int timeoutMs)
{
    m_output.clear();
    m_process.write((commands.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
    // A mode read answers "Mode: <name>" and then "Passband: <hz>" on lines of their own; a
    // failed command says "error" (rigctl's interactive mode writes it to standard output).
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_output += m_process.readAllStandardOutput();
        if (m_output.contains("error"))
            throw BenchError(QStringLiteral("rigctl failed at %1: %2")
                                 .arg(commands.join(QLatin1String("; ")), QString::fromLatin1(m_output.simplified())));
        const qsizetype passband = m_output.lastIndexOf("Passband: ");
        if (passband >= 0 && m_output.indexOf('\n', passband) >= 0)
            break;
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            throw BenchError(QStringLiteral("rigctl did not answer %1").arg(commands.join(QLatin1String("; "))));
        m_process.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
    }
    Answers answers;
    const QByteArray frequency("Frequency: ");
    const QByteArray mode("Mode: ");
    for (const QByteArray& line : m_output.split('\n')) {
        // Each answer follows a prompt on the prompt's line.
        const qsizetype frequencyAt = line.indexOf(frequency);
        const qsizetype modeAt = line.indexOf(mode);
        if (frequencyAt >= 0)
            answers.frequencies.append(line.mid(frequencyAt + frequency.size()).trimmed().toLongLong());
        else if (modeAt >= 0)
            answers.modes.append(QString::fromLatin1(line.mid(modeAt + mode.size()).trimmed()));
    }
    m_output.clear();
    return answers;
}

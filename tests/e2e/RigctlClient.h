// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

// Hamlib's own network client, rigctl -m 2 ("NET rigctl"), run without blocking the event loop,
// so that a server in the test's own process can answer it.
class RigctlClient
{
public:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("rigctl")); }

    explicit RigctlClient(quint16 port)
        : m_port(port)
    {
    }

    // Starts rigctl with the commands; finish() collects its output.
    void start(const QStringList& commands)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program(), QStringList{"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(m_port)} + commands);
    }

    // rigctl's standard output, trimmed; it exits 0 even after a failed command, so its
    // output is what tells.
    QString finish(int timeoutMs = 60000)
    {
        if (!QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs)) {
            m_process.kill();
            m_process.waitForFinished();
            return QStringLiteral("<rigctl did not finish>");
        }
        return QString::fromLocal8Bit(m_process.readAllStandardOutput()).trimmed();
    }

    QString run(const QStringList& commands)
    {
        start(commands);
        return finish();
    }

private:
    quint16 m_port;
    QProcess m_process;
};

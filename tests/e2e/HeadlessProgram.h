// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/fixtures/VirtualRadio.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

// The program without a display, serving on a free port, once it has found the radio; more
// options after the line's.
class HeadlessProgram
{
public:
    explicit HeadlessProgram(VirtualRadio& line, const QStringList& options = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(VEXAR_PROGRAM), QStringList{"--headless", "--port", line.portName(), "--rigctld", "0"} + options);
    }
    ~HeadlessProgram()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
        m_process.waitForFinished();
    }
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    // The port it serves on, once it has found the radio; 0 when it did not get that far.
    quint16 waitUntilServing()
    {
        const bool found = QTest::qWaitFor(
            [this] {
                m_log += m_process.readAllStandardError();
                return m_log.contains("found the radio") || m_process.state() == QProcess::NotRunning;
            },
            30000);
        const auto match = QRegularExpression(QStringLiteral("serving rigctld clients on 127.0.0.1:(\\d+)"))
                               .match(QString::fromUtf8(m_log));
        return found && m_log.contains("found the radio") && match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
    }
    QByteArray log()
    {
        m_log += m_process.readAllStandardError();
        return m_log;
    }

private:
    QProcess m_process;
    QByteArray m_log;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The virtual-r7000 program, started for one test and always ended with it.
class RadioProcess
{
public:
    RadioProcess();
    ~RadioProcess();
    RadioProcess(const RadioProcess&) = delete;
    RadioProcess& operator=(const RadioProcess&) = delete;

    // Starts the program and waits for its first line, the device path.
    bool start(const QStringList& arguments = {});
    QString devicePath() const { return m_devicePath; }
    // The next line of standard output, "" when none came in time.
    QString readLine(int timeoutMs = 10000);
    // One front-panel command on standard input.
    void command(const QString& line);
    // Waits for the program to end by itself; true when it left with exit code 0.
    bool waitForCleanExit(int timeoutMs = 10000);
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QString m_devicePath;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Hamlib's rigctl for the IC-R7000 (model 3040), kept running on one device and fed commands on
// its standard input, so that each exchange is timed without its start-up probing.
class RigctlClient
{
public:
    // rigctl's path, empty when it is not installed (Debian package libhamlib-utils).
    static QString program();

    RigctlClient() = default;
    ~RigctlClient();
    RigctlClient(const RigctlClient&) = delete;
    RigctlClient& operator=(const RigctlClient&) = delete;

    // Starts rigctl on the device and waits until it has read the frequency once; throws
    // BenchError when it does not.
    void start(const QString& device, int baud);
    // Sets the frequency and reads it back; the milliseconds until the read answered with it.
    double setAndRead(qint64 hz, int timeoutMs);

private:
    bool waitForAnswer(qint64 hz, int timeoutMs);

    QProcess m_process;
    QByteArray m_output;
};

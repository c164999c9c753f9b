// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QList>
#include <QString>
#include <QStringList>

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

    // Starts rigctl on the device, with those options before the commands, and waits until it
    // has read the frequency once; throws BenchError when it does not.
    void start(const QString& device, int baud, const QStringList& options = {});
    // Sets the frequency and reads it back; the milliseconds until the read answered with it.
    double setAndRead(qint64 hz, int timeoutMs);

    // What the reads among a series of commands answered, in order: each frequency read (f)
    // and each mode read (m), the mode by Hamlib's name.
    struct Answers
    {
        QList<qint64> frequencies;
        QStringList modes;
    };
    // Sends the commands, one a line, the last of them a mode read, and waits for its answer.
    // Throws BenchError when rigctl reports an error or the answer does not come in time.
    Answers run(const QStringList& commands, int timeoutMs);

private:
    bool waitForAnswer(qint64 hz, int timeoutMs);

    QProcess m_process;
    QByteArray m_output;
};

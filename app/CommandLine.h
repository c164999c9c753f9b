// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/AudioOptions.h"
#include "app/ScanOptions.h"
#include "app/ServerOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// What the program was asked to do on its command line. It is read before any application
// object exists, so --help, --version and a mistyped option are answered without a display.
// To add an option: declare it in addOptions(), read and check its value in the constructor's
// last branch into a member with an accessor (a bad value goes through fail(), which makes it
// a usage error), describe it in the manual page, and let main() act on it.
class CommandLine
{
public:
    // Exit status of a command line that cannot be obeyed (unknown option, bad value).
    static constexpr int usageErrorStatus = 2;

    explicit CommandLine(const QStringList& arguments);

    // False when the program has nothing to start: the help or version was asked for, or the
    // command line is wrong. finish() then writes the answer and gives the exit status.
    bool startsProgram() const { return m_exitStatus < 0; }
    int finish() const;

    // --civ-log FILE: where every CI-V frame is appended; empty when not asked for.
    QString civLogPath() const { return m_civLogPath; }
    // --listening-log FILE: where the listening log's rows are appended; empty when not asked for.
    QString listeningLogPath() const { return m_listeningLogPath; }
    // --listening-rest SECONDS: how long a stay makes a rest; nothing when not given.
    std::optional<int> listeningRestSeconds() const { return m_listeningRestSeconds; }
    // Sharing the radio (--rigctld) and running without a window (--headless, its line settings
    // and the GHz band).
    const ServerOptions& serverOptions() const { return m_server; }
    // The receiver's audio in headless mode: input, squelch, recordings.
    const AudioOptions& audioOptions() const { return m_audio; }
    // The PC's scan in headless mode: the list, its timing, the priority channel.
    const ScanOptions& scanOptions() const { return m_scan; }

private:
    static void addOptions(QCommandLineParser& parser);
    void answer(const QString& text);
    void fail(const QString& message);

    QString m_programName;
    QString m_output;
    QString m_error;
    QString m_civLogPath;
    QString m_listeningLogPath;
    std::optional<int> m_listeningRestSeconds;
    int m_exitStatus = -1;
    ServerOptions m_server;
    AudioOptions m_audio;
    ScanOptions m_scan;
};

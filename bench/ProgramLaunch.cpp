// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ProgramLaunch.h"

#include "bench/BenchError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Runs a program with a probe library preloaded and joins two sources into one result: the probe's
// report file tells when the window was shown and whether the radio was found, and the kernel's
// usage figures for the child give its peak memory. The probe gets its settings through
// environment variables. A run counts only when the program exits with status 0 and the report
// holds a shown time.
extern char** environ;

namespace {

// The start time read here is subtracted from the probe's shown_ns, so both must come from this
// clock, which processes share.
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// This process's environment and the additions, in the form posix_spawn takes.
std::vector<QByteArray> environmentWith(const QList<QByteArray>& additions)
{
    std::vector<QByteArray> entries;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray text(*entry);
        // Comparing up to and including the equals sign matches whole names: an inherited
        // LD_PRELOAD= entry gives way to the addition, while one that merely begins with the same
        // letters stays.
        const bool replaced = std::any_of(additions.begin(), additions.end(), [&](const QByteArray& addition) {
            return text.startsWith(addition.left(addition.indexOf('=') + 1));
        });
        if (!replaced)
            entries.push_back(text);
    }
    entries.insert(entries.end(), additions.begin(), additions.end());
    return entries;
}

// Takes the first line that starts with the name and an equals sign; a missing name and an
// unreadable report both give an empty value.
QByteArray probeValue(const QByteArray& report, const QByteArray& name)
{
    for (const QByteArray& line : report.split('\n')) {
        if (line.startsWith(name + '='))
            return line.mid(name.size() + 1);
    }
    return {};
}

} // namespace

ProgramRun runProgramWithProbe(const QString& program, const QString& probeLibrary, const QString& portName,
                               int lingerMs, int timeoutMs)
{
    QTemporaryDir scratch;
    const QString reportPath = scratch.filePath(QStringLiteral("probe"));
    QList<QByteArray> additions{"LD_PRELOAD=" + QFile::encodeName(probeLibrary),
                                "VEXAR_PROBE_OUT=" + QFile::encodeName(reportPath),
                                "VEXAR_PROBE_LINGER_MS=" + QByteArray::number(lingerMs)};
    if (!portName.isEmpty())
        additions.append("VEXAR_PROBE_PORT=" + portName.toUtf8());
    std::vector<QByteArray> environment = environmentWith(additions);
    // These pointers lead into the arrays held by environment, which must stay unchanged until the
    // spawn; the null entry ends the list.
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray path = QFile::encodeName(program);
    char* argv[] = {path.data(), nullptr};

    const qint64 startNs = monotonicNs();
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()))
        throw BenchError(QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(strerror(error))));

    // Reaped here rather than by QProcess, for the child's own resource usage.
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    // With WNOHANG, wait4 returns 0 while the child still runs, so the loop can check the timeout
    // every 10 ms.
    while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0
           && monotonicNs() - startNs < qint64(timeoutMs) * 1'000'000)
        QThread::msleep(10);
    if (ended == 0) {
        // The blocking wait after the kill reaps the child, so that no zombie is left when the
        // error is thrown.
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        throw BenchError(QStringLiteral("%1 did not end within %2 ms").arg(program).arg(timeoutMs));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw BenchError(QStringLiteral("%1 failed (status %2)").arg(program).arg(status));

    QFile reportFile(reportPath);
    const QByteArray report = reportFile.open(QIODevice::ReadOnly) ? reportFile.readAll() : QByteArray();
    const QByteArray shown = probeValue(report, "shown_ns");
    if (shown.isEmpty())
        throw BenchError(QStringLiteral("the probe saw no window of %1").arg(program));

    ProgramRun run;
    run.shownMs = double(shown.toLongLong() - startNs) / 1e6;
    run.peakRssMiB = double(usage.ru_maxrss) / 1024; // kilobytes on Linux
    run.connected = probeValue(report, "connected") == "1";
    return run;
}

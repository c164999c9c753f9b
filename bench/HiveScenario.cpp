// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/HiveScenario.h"

#include "bench/BenchError.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds a registry hive as text just under the reader's limit, then times reading it and saving
// it after one change. Each run writes the same text afresh, so a change saved by one run never
// reaches the next. Values are added up to half the limit and keys up to 200 bytes short of it,
// which leaves room for the last key line to end below the limit.
QByteArray largeHive()
{
    QByteArray text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Many values]\n";
    for (int i = 0; text.size() < MaxHiveBytes / 2; ++i)
        text += "\"Value " + QByteArray::number(i) + "\"=dword:0000002a\n";
    for (int i = 0; text.size() < MaxHiveBytes - 200; ++i)
        text += "\n[HKEY_CURRENT_USER\\SOFTWARE\\Many keys\\Key " + QByteArray::number(i) + "]\n";
    return text;
}

// A configuration folder of its own for the scenario, the bench's restored afterwards.
class ScratchConfig
{
public:
    ScratchConfig()
        : m_previous(qgetenv("XDG_CONFIG_HOME"))
    {
        if (!m_dir.isValid())
            throw BenchError(QStringLiteral("no temporary folder for the hive"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    ~ScratchConfig() { qputenv("XDG_CONFIG_HOME", m_previous); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace

HiveTimings largeHiveReadAndSave(int runs)
{
    // Must come before the first path is asked for, so that the hive goes to the scratch folder.
    const ScratchConfig config;
    const QByteArray text = largeHive();
    HiveTimings timings;
    timings.bytes = text.size();
    for (int run = 0; run < runs; ++run) {
        QDir().mkpath(HiveFile::folder());
        QFile file(HiveFile(RootKey::CurrentUser).path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            throw BenchError(QStringLiteral("the hive could not be written"));
        // Closing flushes what is still buffered, so the registry reads the whole text.
        file.close();

        QElapsedTimer timer;
        timer.start();
        // Building the registry object counts as part of the read.
        Registry registry;
        if (!registry.openKey(QStringLiteral("\\SOFTWARE\\Many values"), false))
            throw BenchError(QStringLiteral("the hive did not read"));
        timings.readMs.append(timer.nsecsElapsed() / 1e6);

        timer.restart();
        registry.writeInteger(QStringLiteral("Value 0"), run + 1);
        registry.closeKey();
        timings.saveMs.append(timer.nsecsElapsed() / 1e6);
    }
    return timings;
}

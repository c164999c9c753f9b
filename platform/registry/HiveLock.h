// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// An exclusive lock on a hive, held as an flock() on "<hive>.lock" beside it. The kernel drops the
// lock when its holder exits, however it exits, so no lock outlives a crash; the file itself stays,
// as removing it would let two programs lock two different files of the same name.
class HiveLock
{
public:
    // Waits up to waitMs for the lock. failure() says why it was not taken.
    HiveLock(const QString& lockPath, int waitMs);
    ~HiveLock();

    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

    // Why the lock was not taken, in words ("Read-only file system", "another program holds its
    // lock"), or nothing when it is held.
    std::optional<QString> failure() const { return m_failure; }

private:
    int m_fd = -1;
    std::optional<QString> m_failure;
};

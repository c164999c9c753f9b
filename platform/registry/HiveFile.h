// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Hive.h"
#include "platform/registry/RootKey.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The file that holds one root's hive: "<root name>.reg" in $XDG_CONFIG_HOME/vexar/ (by default
// ~/.config/vexar/).
//
// Reading takes no lock: a save replaces the file in one rename, so a reader sees the old file
// or the new one, never a mix. Saving is a read-modify-write: the lock file beside the hive is
// taken only when the change alters the hive, and the hive is read again under it only when the
// file changed since it was read, so changes made by another program meanwhile are kept.
//
// Lines that cannot be read are skipped and reported (HiveNotices); a file of which nothing can
// be read reads as an empty hive and, before a save replaces it, is kept beside as
// "<name>.corrupt-<yyyyMMdd-HHmmss>"; if that copy cannot be made, nothing is saved.
class HiveFile
{
public:
    enum class Flush {
        Lazy, // the new file reaches the disk before the rename; the rename may still be pending
        Durable // the rename is on disk too when save() returns
    };

    // What identifies one version of the file on disk.
    struct Stamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;

        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    struct Contents
    {
        Hive hive;
        Stamp stamp;
        bool unreadable = false; // nothing of an existing file could be read
    };

    explicit HiveFile(RootKey root);

    static QString folder();
    QString path() const { return m_path; }

    Contents read() const;
    Hive load() const { return read().hive; }

    // Lets change modify the hive as read now (or as base, read earlier by read()) and, when that
    // alters it, saves the result atomically (temporary file in the same folder, fsync, rename)
    // under the lock. Throws RegistryWriteError naming the folder and the system's reason when it
    // cannot be saved, also when the result would exceed the size the reader accepts.
    void update(const std::function<void(Hive&)>& change, Flush flush);
    void update(Contents base, const std::function<void(Hive&)>& change, Flush flush);

private:
    void ensureFolder() const;
    void keepCorruptCopy() const;
    void writeAtomically(const QByteArray& bytes, Flush flush) const;

    QString m_rootName;
    QString m_path;
};

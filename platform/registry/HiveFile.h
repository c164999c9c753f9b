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
// or the new one, never a mix. Saving is a read-modify-write under a lock file beside the hive,
// so changes made by another program between our read and our save are kept.
//
// A file that cannot be read or parsed reads as an empty hive. Before a save replaces it, it is
// kept beside as "<name>.corrupt-<yyyyMMdd-HHmmss>"; if that copy cannot be made, nothing is
// saved.
class HiveFile
{
public:
    enum class Flush {
        Lazy, // the new file reaches the disk before the rename; the rename may still be pending
        Durable // the rename is on disk too when save() returns
    };

    explicit HiveFile(RootKey root);

    static QString folder();
    QString path() const { return m_path; }

    Hive load() const;

    // Re-reads the hive under the lock, lets change modify it and saves the result atomically
    // (temporary file in the same folder, fsync, rename). Saves nothing when the text would not
    // change. Throws RegistryWriteError when the hive cannot be saved.
    void update(const std::function<void(Hive&)>& change, Flush flush);

private:
    struct Contents
    {
        Hive hive;
        QByteArray bytes; // the file's text as it would be written back
        bool corrupt = false;
    };

    Contents read() const;
    void keepCorruptCopy() const;
    void writeAtomically(const QByteArray& bytes, Flush flush) const;

    QString m_rootName;
    QString m_path;
};

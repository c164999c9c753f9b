// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Hive.h"
#include "platform/registry/HiveChanges.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/RootKey.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// A registry access object: one root, at most one open key, typed values.
//
// Key paths starting with "\" are absolute ("\SOFTWARE\Vexar"); others are relative to the open
// key, or to the root when none is open. The object reads its root's hive when first used and
// keeps that view until the key is closed; its own changes show in the view at once but reach
// the disk only when the key is closed (closeKey, setRootKey, destruction), all of them in one
// atomic save. So a program that dies between deleting a key and writing its new values leaves
// the old key on disk. Changes that leave the hive as it was write nothing.
class Registry
{
public:
    explicit Registry(RootKey root = RootKey::CurrentUser);
    // Closes the open key, saving pending changes; a save that fails here is only warned about,
    // so callers that must know call closeKey() themselves.
    ~Registry();

    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void setLazyWrite(bool lazy) { m_lazyWrite = lazy; }

    // The absolute path of the open key ("\SOFTWARE\Vexar"), or "" when none is open.
    QString currentPath() const;

    bool keyExists(const QString& key) const;
    bool openKeyReadOnly(const QString& key);
    bool openKey(const QString& key, bool canCreate);

    QStringList valueNames() const;
    // "" when the value is missing; RegistryReadError when it is not text.
    QString readString(const QString& name) const;
    // RegistryReadError when the value is missing or not a 32-bit integer.
    qint32 readInteger(const QString& name) const;

    // RegistryWriteError when no key is open, the key is open for reading only or was deleted,
    // or (writeString) the text holds a line break.
    void writeInteger(const QString& name, qint32 value);
    void writeString(const QString& name, const QString& text);
    bool deleteValue(const QString& name);

    // Deletes the key with all its subkeys; false when it does not exist or names the root.
    bool deleteKey(const QString& key);

    // Saves this object's pending changes: with lazy writing off the save is on disk when this
    // returns; with it on the new file is synced but the rename may still be in the file
    // system's cache. Throws RegistryWriteError when the save fails; the changes are dropped
    // then, as the object cannot know which of them another program has since overtaken.
    void closeKey();

private:
    Hive& view() const;
    std::optional<QString> resolve(const QString& key) const;
    const Hive::Key* openKeyData() const;
    void requireWritable(const QString& name) const;
    void open(const QString& path, bool readOnly);

    RootKey m_root;
    bool m_lazyWrite = true;
    // The hive as read from disk, and the view: that hive with this object's changes.
    mutable std::optional<HiveFile::Contents> m_loaded;
    mutable std::optional<Hive> m_view;
    HiveChanges m_changes;
    std::optional<QString> m_openPath;
    bool m_readOnly = false;
};

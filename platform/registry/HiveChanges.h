// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Hive.h"
#include "platform/registry/RegistryValue.h"

#include <QList>
#include <QString>

// The changes one registry object has made since its last save, in order. Saving replays them on
// the hive as re-read from disk, so another program's changes to other keys are not overwritten.
class HiveChanges
{
public:
    void createKey(const QString& path);
    void deleteKey(const QString& path);
    void setValue(const QString& path, const RegistryValue& value);
    void deleteValue(const QString& path, const QString& name);

    bool isEmpty() const { return m_changes.isEmpty(); }
    void clear() { m_changes.clear(); }
    void applyTo(Hive& hive) const;

private:
    struct Change
    {
        enum class Kind {
            CreateKey,
            DeleteKey,
            SetValue,
            DeleteValue
        };
        Kind kind;
        QString path;
        RegistryValue value; // SetValue: the value; DeleteValue: its name
    };

    QList<Change> m_changes;
};

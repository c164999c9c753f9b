// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/HiveChanges.h"

// Records changes as a list, to be replayed on a hive later. The recording methods only append and
// touch no hive; applyTo walks the list from the front and calls the matching Hive method for each
// entry. It leaves the list as it is, so the same changes can be applied again until clear is
// called.
void HiveChanges::createKey(const QString& path)
{
    m_changes.append({Change::Kind::CreateKey, path, {}});
}

void HiveChanges::deleteKey(const QString& path)
{
    m_changes.append({Change::Kind::DeleteKey, path, {}});
}

void HiveChanges::setValue(const QString& path, const RegistryValue& value)
{
    m_changes.append({Change::Kind::SetValue, path, value});
}

void HiveChanges::deleteValue(const QString& path, const QString& name)
{
    RegistryValue named;
    named.name = name;
    m_changes.append({Change::Kind::DeleteValue, path, named});
}

void HiveChanges::applyTo(Hive& hive) const
{
    // Order matters: deleting "A" and then setting a value in it leaves "A" with that value alone,
    // while the reverse leaves no "A".
    for (const Change& change : m_changes) {
        switch (change.kind) {
        case Change::Kind::CreateKey:
            hive.createKey(change.path);
            break;
        case Change::Kind::DeleteKey:
            // The result is ignored, so a key that is already gone does not stop the replay.
            hive.deleteKey(change.path);
            break;
        case Change::Kind::SetValue:
            hive.setValue(change.path, change.value);
            break;
        case Change::Kind::DeleteValue:
            hive.deleteValue(change.path, change.value.name);
            break;
        }
    }
}

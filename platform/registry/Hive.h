#pragma once

#include "platform/registry/RegistryValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The keys and values of one root, in memory. Key paths are relative to the root, components
// separated by one backslash ("SOFTWARE\Vexar"); the empty path is the root itself, which always
// exists. Key and value names compare without regard to case and keep the spelling they were
// first given; values keep the order in which they were added.
class Hive
{
public:
    struct Key
    {
        QString path;
        QList<RegistryValue> values;

        const RegistryValue* value(const QString& name) const;
        qsizetype indexOf(const QString& name) const;
    };

    bool hasKey(const QString& path) const;
    const Key* key(const QString& path) const;
    // The key at path, created with any missing ancestors.
    Key& createKey(const QString& path);
    // Removes the key and all its subkeys; false when it does not exist or is the root.
    bool deleteKey(const QString& path);

    // Sets the value in the key at path (creating the key), replacing a value of the same name
    // in its place.
    void setValue(const QString& path, const RegistryValue& value);
    bool deleteValue(const QString& path, const QString& name);

    // Every key but an empty root, parents before their subkeys.
    QList<const Key*> keys() const;
    bool isEmpty() const { return keys().isEmpty(); }

    // True when a and b name the same thing under the registry's comparison.
    static bool sameName(const QString& a, const QString& b);

    // Whether path can name a key: components that are not empty, hold no control character,
    // are at most 255 characters long and at most 512 deep (the limits of the system registries, and
    // a bound that keeps a hostile file from costing quadratic time). "" is the root.
    static bool isValidPath(const QString& path);

private:
    static QString mapIndex(const QString& path);

    QMap<QString, Key> m_keys;
};

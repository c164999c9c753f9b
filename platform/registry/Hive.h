// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/RegistryValue.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

// The keys and values of one root, in memory. Key paths are relative to the root, components
// separated by one backslash ("SOFTWARE\Vexar"); the empty path is the root itself, which always
// exists. Key and value names compare without regard to case and keep the spelling they were
// first given; values keep the order in which they were added.
//
// Keys form a tree whose children and values are indexed by their case-folded names, so finding
// a key costs the length of its path and finding a value one hash look-up: a hive is read and
// written in time linear in its size. A key stores its own name only, never its full path, so a
// deep key costs no more than the text that names it.
//
// References to keys stay valid until the next key is created or the hive is copied.
class Hive
{
public:
    class Key
    {
    public:
        // This key's own name (the last component of its path); "" for the root.
        const QString& name() const { return m_name; }
        const QList<RegistryValue>& values() const { return m_values; }
        const RegistryValue* value(const QString& name) const;
        bool hasSubkeys() const { return !m_children.isEmpty(); }

        // Sets the value, replacing one of the same name in its place (keeping that one's
        // spelling, as a rewrite must not rename the value).
        void setValue(const RegistryValue& value);
        bool deleteValue(const QString& name);

    private:
        friend class Hive;

        QString m_name;
        QList<RegistryValue> m_values;
        QHash<QString, qsizetype> m_valueIndex; // folded value name -> position in m_values
        QMap<QString, qsizetype> m_children; // folded key name -> node; ordered as the file lists them
    };

    Hive();

    bool hasKey(const QString& path) const { return key(path) != nullptr; }
    const Key* key(const QString& path) const;
    // The key at path, created with any missing ancestors, which take the spelling of path.
    Key& createKey(QStringView path);
    // Removes the key and all its subkeys; false when it does not exist or is the root.
    bool deleteKey(const QString& path);

    // Sets the value in the key at path (creating the key), replacing a value of the same name
    // in its place.
    void setValue(const QString& path, const RegistryValue& value);
    bool deleteValue(const QString& path, const QString& name);

    const Key& root() const { return m_nodes.first(); }
    // The subkeys of key, in the order a file lists them (by case-folded name).
    QList<const Key*> subkeys(const Key& key) const;

    bool isEmpty() const { return root().values().isEmpty() && !root().hasSubkeys(); }

    // Same keys (spelled alike), same values in the same order.
    friend bool operator==(const Hive& a, const Hive& b);

    // True when a and b name the same thing under the registry's comparison.
    static bool sameName(const QString& a, const QString& b);
    static QString foldedName(QStringView name) { return name.toString().toCaseFolded(); }
    // The same, in a buffer of the calling thread's that is reused from one look-up to the next,
    // so that finding a key or value allocates nothing; valid until the next call.
    static const QString& lookupName(QStringView name);

    // Limits of a key path, those of the system registries: components that are not empty, hold
    // no control character and are at most 255 characters long; at most 512 deep; and at most
    // 4096 characters in all, which keeps what one key may cost to write bounded.
    static constexpr qsizetype MaxComponentLength = 255;
    static constexpr qsizetype MaxDepth = 512;
    static constexpr qsizetype MaxPathLength = 4096;
    // Whether path can name a key. "" is the root.
    static bool isValidPath(QStringView path);

private:
    qsizetype find(QStringView path) const;
    static bool sameTree(const Hive& a, qsizetype nodeA, const Hive& b, qsizetype nodeB);

    // The root is node 0; deleted keys leave unreachable, emptied nodes behind.
    QList<Key> m_nodes;
};

// Made of Qt's containers only, so the node list may move keys in memory as it grows.
Q_DECLARE_TYPEINFO(Hive::Key, Q_RELOCATABLE_TYPE);

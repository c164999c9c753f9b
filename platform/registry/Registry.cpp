// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/Registry.h"

#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/RegistryErrors.h"

#include <QtDebug>

#include <exception>

// Serves reads and writes of one root from a copy of its hive in memory, loaded by the first call
// that needs it. A write goes both into that copy, where later reads see it, and into a list of
// changes, which is what gets saved. Values are reached through the open key, so a key must be
// opened first, and opening another one saves nothing. Closing hands the list to HiveFile and
// drops the copy, so the next use reads the disk again. Nothing here locks the object's own state.
Registry::Registry(RootKey root)
    : m_root(root)
{
}

Registry::~Registry()
{
    try {
        // An exception that left a destructor would end the program, so a failed save becomes a
        // warning.
        closeKey();
    } catch (const std::exception& error) {
        qWarning("Registry: %s", error.what());
    }
}

QString Registry::currentPath() const
{
    // An open root has an empty path and gives "\", which keeps it apart from no open key.
    return m_openPath ? QLatin1Char('\\') + *m_openPath : QString();
}

Hive& Registry::view() const
{
    if (!m_view) {
        m_loaded = HiveFile(m_root).read();
        // The hive as read stays untouched beside this copy, as closeKey passes it on as the base
        // of the save. References into the view end with closeKey.
        m_view = m_loaded->hive;
    }
    return *m_view;
}

// Turns a key name into a path from the root, without a leading backslash. With "SOFTWARE\Vexar"
// open, "Port" gives "SOFTWARE\Vexar\Port", "\A\" gives "A", and an empty name gives the open key
// itself.
std::optional<QString> Registry::resolve(const QString& key) const
{
    const bool absolute = key.startsWith(QLatin1Char('\\'));
    QString relative = absolute ? key.mid(1) : key;
    if (relative.endsWith(QLatin1Char('\\')))
        relative.chop(1);
    const QString base = absolute || !m_openPath ? QString() : *m_openPath;
    const QString path = base.isEmpty() || relative.isEmpty() ? base + relative : base + QLatin1Char('\\') + relative;
    if (!Hive::isValidPath(path))
        return std::nullopt;
    return path;
}

const Hive::Key* Registry::openKeyData() const
{
    // Looked up anew on each call: only the path is kept, so no pointer is left behind when the
    // key is deleted.
    return m_openPath ? view().key(*m_openPath) : nullptr;
}

bool Registry::keyExists(const QString& key) const
{
    const auto path = resolve(key);
    return path && view().hasKey(*path);
}

void Registry::open(const QString& path, bool readOnly)
{
    m_openPath = path;
    m_readOnly = readOnly;
}

bool Registry::openKeyReadOnly(const QString& key)
{
    const auto path = resolve(key);
    // A failed open leaves the key that was open before as it was.
    if (!path || !view().hasKey(*path))
        return false;
    open(*path, true);
    return true;
}

bool Registry::openKey(const QString& key, bool canCreate)
{
    const auto path = resolve(key);
    if (!path)
        return false;
    if (!view().hasKey(*path)) {
        if (!canCreate)
            return false;
        view().createKey(*path);
        // Recorded even if no value follows, so creating an empty key is a change to save.
        m_changes.createKey(*path);
    }
    open(*path, false);
    return true;
}

QStringList Registry::valueNames() const
{
    QStringList names;
    if (const Hive::Key* key = openKeyData()) {
        for (const RegistryValue& value : key->values())
            names.append(value.name);
    }
    return names;
}

QString Registry::readString(const QString& name) const
{
    const Hive::Key* key = openKeyData();
    const RegistryValue* value = key ? key->value(name) : nullptr;
    // A missing value and a stored empty text look the same to the caller.
    if (!value)
        return QString();
    if (value->type != RegistryValue::Type::String)
        throw RegistryReadError(QStringLiteral("Registry value '%1' is not text").arg(name));
    return value->text;
}

qint32 Registry::readInteger(const QString& name) const
{
    const Hive::Key* key = openKeyData();
    const RegistryValue* value = key ? key->value(name) : nullptr;
    if (!value)
        throw RegistryReadError(QStringLiteral("Registry value '%1' does not exist").arg(name));
    if (value->type != RegistryValue::Type::Dword)
        throw RegistryReadError(QStringLiteral("Registry value '%1' is not a 32-bit integer").arg(name));
    // Reverses the cast in writeInteger: -1 is stored as ffffffff and comes back as -1.
    return static_cast<qint32>(value->dword);
}

// The writing methods call this before they use the open path, which they then dereference
// unchecked. The test for an open key must stay first, as a later test here dereferences it too.
void Registry::requireWritable(const QString& name) const
{
    const auto refuse = [&name](const char* reason) {
        return RegistryWriteError(
            QStringLiteral("Cannot write registry value '%1': %2").arg(name, QLatin1String(reason)));
    };
    if (!m_openPath)
        throw refuse("no key is open");
    if (m_readOnly)
        throw refuse("the key is open for reading only");
    if (!view().hasKey(*m_openPath))
        throw refuse("the key has been deleted");
    if (!isStorableText(name))
        throw refuse("the name holds a line break");
}

void Registry::writeInteger(const QString& name, qint32 value)
{
    requireWritable(name);
    const auto stored = RegistryValue::integer(name, static_cast<quint32>(value));
    view().setValue(*m_openPath, stored);
    m_changes.setValue(*m_openPath, stored);
}

void Registry::writeString(const QString& name, const QString& text)
{
    requireWritable(name);
    if (!isStorableText(text))
        throw RegistryWriteError(
            QStringLiteral("Cannot write registry value '%1': the text holds a line break").arg(name));
    const auto stored = RegistryValue::string(name, text);
    view().setValue(*m_openPath, stored);
    m_changes.setValue(*m_openPath, stored);
}

bool Registry::deleteValue(const QString& name)
{
    requireWritable(name);
    // Only a value that was there is recorded, so deleting a missing one leaves nothing to save.
    if (!view().deleteValue(*m_openPath, name))
        return false;
    m_changes.deleteValue(*m_openPath, name);
    return true;
}

bool Registry::deleteKey(const QString& key)
{
    // An empty name would resolve to the open key or the root: never delete by accident.
    const auto path = key.isEmpty() ? std::nullopt : resolve(key);
    // The test for an empty path catches "\", a name that is not empty but resolves to the root.
    if (!path || path->isEmpty() || !view().deleteKey(*path))
        return false;
    m_changes.deleteKey(*path);
    return true;
}

void Registry::closeKey()
{
    m_openPath.reset();
    m_readOnly = false;
    // Everything is moved to locals and reset before the save. If the save throws, the object is
    // already closed with no changes left, so the destructor does not try the same save again.
    const HiveChanges changes = m_changes;
    std::optional<HiveFile::Contents> loaded = std::move(m_loaded);
    m_changes.clear();
    m_loaded.reset();
    m_view.reset();
    if (changes.isEmpty())
        return;
    // The hive this object read is the base of the save; it is read again only if another
    // program has replaced the file since.
    const auto apply = [&changes](Hive& hive) { changes.applyTo(hive); };
    const auto flush = m_lazyWrite ? HiveFile::Flush::Lazy : HiveFile::Flush::Durable;
    if (loaded)
        HiveFile(m_root).update(std::move(*loaded), apply, flush);
    else
        HiveFile(m_root).update(apply, flush);
}

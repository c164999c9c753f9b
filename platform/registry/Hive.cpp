#include "platform/registry/Hive.h"

namespace {

// Sorting by this separator (below every printable character) keeps a key's subkeys right after
// it, so a subtree is one contiguous range of the map.
constexpr QChar IndexSeparator(0x01);

} // namespace

const RegistryValue* Hive::Key::value(const QString& name) const
{
    const qsizetype index = indexOf(name);
    return index < 0 ? nullptr : &values[index];
}

qsizetype Hive::Key::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (sameName(values[i].name, name))
            return i;
    }
    return -1;
}

bool Hive::sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool Hive::isValidPath(const QString& path)
{
    constexpr qsizetype MaxComponentLength = 255;
    constexpr qsizetype MaxDepth = 512;
    if (path.isEmpty())
        return true;
    if (path.count(QLatin1Char('\\')) >= MaxDepth)
        return false;
    for (QStringView component : QStringView(path).split(u'\\')) {
        if (component.isEmpty() || component.size() > MaxComponentLength)
            return false;
    }
    // Control characters have no place in a key name, and one of them separates components in
    // the key index.
    for (QChar c : path) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

QString Hive::mapIndex(const QString& path)
{
    QString index = path.toCaseFolded();
    index.replace(QLatin1Char('\\'), IndexSeparator);
    return index;
}

bool Hive::hasKey(const QString& path) const
{
    return path.isEmpty() || m_keys.contains(mapIndex(path));
}

const Hive::Key* Hive::key(const QString& path) const
{
    const auto found = m_keys.constFind(mapIndex(path));
    if (found != m_keys.cend())
        return &found.value();
    if (path.isEmpty()) {
        static const Key emptyRoot;
        return &emptyRoot;
    }
    return nullptr;
}

Hive::Key& Hive::createKey(const QString& path)
{
    if (path.isEmpty()) {
        auto root = m_keys.find(QString());
        if (root == m_keys.end())
            root = m_keys.insert(QString(), Key{});
        return root.value();
    }
    // Missing keys take the spelling of the ancestors that already exist.
    QString spelled;
    for (const QString& component : path.split(QLatin1Char('\\'))) {
        const QString wanted = spelled.isEmpty() ? component : spelled + QLatin1Char('\\') + component;
        const QString index = mapIndex(wanted);
        auto found = m_keys.find(index);
        if (found == m_keys.end())
            found = m_keys.insert(index, Key{wanted, {}});
        spelled = found->path;
    }
    return m_keys[mapIndex(spelled)];
}

bool Hive::deleteKey(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString index = mapIndex(path);
    if (!m_keys.remove(index))
        return false;
    const QString subtree = index + IndexSeparator;
    auto it = m_keys.lowerBound(subtree);
    while (it != m_keys.end() && it.key().startsWith(subtree))
        it = m_keys.erase(it);
    return true;
}

void Hive::setValue(const QString& path, const RegistryValue& value)
{
    Key& target = createKey(path);
    const qsizetype index = target.indexOf(value.name);
    if (index < 0) {
        target.values.append(value);
    } else {
        // The first spelling of a name stays, as a rewrite must not rename the value.
        const QString spelling = target.values[index].name;
        target.values[index] = value;
        target.values[index].name = spelling;
    }
}

bool Hive::deleteValue(const QString& path, const QString& name)
{
    auto found = m_keys.find(mapIndex(path));
    if (found == m_keys.end())
        return false;
    const qsizetype index = found->indexOf(name);
    if (index < 0)
        return false;
    found->values.removeAt(index);
    return true;
}

QList<const Hive::Key*> Hive::keys() const
{
    QList<const Key*> result;
    for (const Key& key : m_keys) {
        if (!key.path.isEmpty() || !key.values.isEmpty())
            result.append(&key);
    }
    return result;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/Hive.h"

namespace {

// Keeps a tree of keys in one list of nodes, where children are referred to by position and not by
// pointer, so that the list may move as it grows. Paths are walked from node 0, one component at a
// time, by find or createKey. Each key then finds its values through a hash from folded name to
// position in its value list, and the two must change together. isValidPath is a separate check,
// which createKey does not make.
constexpr qsizetype RootNode = 0;

} // namespace

const QString& Hive::lookupName(QStringView name)
{
    thread_local QString buffer;
    buffer.resize(0); // keeps its memory
    buffer.append(name);
    // Folding in place: nothing is allocated when no character changes or the buffer is large
    // enough.
    buffer = std::move(buffer).toCaseFolded();
    return buffer;
}

const RegistryValue* Hive::Key::value(const QString& name) const
{
    const auto found = m_valueIndex.constFind(lookupName(name));
    return found == m_valueIndex.cend() ? nullptr : &m_values[found.value()];
}

void Hive::Key::setValue(const RegistryValue& value)
{
    const auto found = m_valueIndex.constFind(lookupName(value.name));
    if (found == m_valueIndex.cend()) {
        // The size before the append is the new value's position: a third value gets 2. foldedName
        // gives the index a string of its own, apart from the reused look-up buffer.
        m_valueIndex.insert(foldedName(value.name), m_values.size());
        m_values.append(value);
        return;
    }
    RegistryValue& stored = m_values[found.value()];
    // Saved before the assignment overwrites it: setting "PORT" over "Port" changes the data but
    // leaves the name "Port".
    const QString spelling = stored.name;
    stored = value;
    stored.name = spelling;
}

bool Hive::Key::deleteValue(const QString& name)
{
    const auto found = m_valueIndex.constFind(lookupName(name));
    if (found == m_valueIndex.cend())
        return false;
    // Read before the erase, which invalidates found.
    const qsizetype position = found.value();
    m_valueIndex.erase(found);
    m_values.removeAt(position);
    // Values behind the removed one have moved up, so their positions follow: with A, B and C at
    // 0, 1 and 2, deleting B takes C from 2 to 1.
    for (auto it = m_valueIndex.begin(); it != m_valueIndex.end(); ++it) {
        if (it.value() > position)
            --it.value();
    }
    return true;
}

Hive::Hive()
    : m_nodes(1)
{
}

bool Hive::sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool Hive::isValidPath(QStringView path)
{
    if (path.isEmpty())
        return true;
    // There is one component more than there are separators, so 511 backslashes, for 512
    // components, still pass.
    if (path.size() > MaxPathLength || path.count(u'\\') >= MaxDepth)
        return false;
    qsizetype componentLength = 0;
    for (QChar c : path) {
        if (c == u'\\') {
            // An empty component, from a leading backslash or two in a row; a trailing one is
            // caught by the final return.
            if (componentLength == 0)
                return false;
            componentLength = 0;
            continue;
        }
        if (c.unicode() < 0x20 || ++componentLength > MaxComponentLength)
            return false;
    }
    return componentLength > 0;
}

// Returns the node's position, or -1 at the first component that is missing.
qsizetype Hive::find(QStringView path) const
{
    qsizetype node = RootNode;
    if (path.isEmpty())
        return node;
    for (QStringView component : path.tokenize(u'\\')) {
        const QMap<QString, qsizetype>& children = m_nodes[node].m_children;
        const auto found = children.constFind(lookupName(component));
        if (found == children.cend())
            return -1;
        node = found.value();
    }
    return node;
}

const Hive::Key* Hive::key(const QString& path) const
{
    const qsizetype node = find(path);
    return node < 0 ? nullptr : &m_nodes[node];
}

Hive::Key& Hive::createKey(QStringView path)
{
    qsizetype node = RootNode;
    if (path.isEmpty())
        return m_nodes[node];
    for (QStringView component : path.tokenize(u'\\')) {
        const auto found = m_nodes[node].m_children.constFind(lookupName(component));
        if (found != m_nodes[node].m_children.cend()) {
            node = found.value();
            continue;
        }
        Key child;
        child.m_name = component.toString();
        // Appending may move all nodes, so m_nodes[node] is looked up afresh below and not held as
        // a reference across this line.
        m_nodes.append(std::move(child));
        m_nodes[node].m_children.insert(foldedName(component), m_nodes.size() - 1);
        node = m_nodes.size() - 1;
    }
    return m_nodes[node];
}

bool Hive::deleteKey(const QString& path)
{
    if (path.isEmpty())
        return false;
    const qsizetype separator = path.lastIndexOf(u'\\');
    // "A\B" splits into parent "A" and name "B". Without a separator the parent is the root, and
    // -1 + 1 makes the name start at 0.
    const qsizetype parent = separator < 0 ? RootNode : find(QStringView(path).left(separator));
    if (parent < 0)
        return false;
    const auto found = m_nodes[parent].m_children.find(lookupName(QStringView(path).sliced(separator + 1)));
    if (found == m_nodes[parent].m_children.end())
        return false;
    // The subtree is emptied so that what it held is freed; its nodes stay, unreachable.
    QList<qsizetype> pending{found.value()};
    m_nodes[parent].m_children.erase(found);
    while (!pending.isEmpty()) {
        Key& gone = m_nodes[pending.takeLast()];
        // The children are queued before the next line clears the map that lists them.
        pending.append(gone.m_children.values());
        gone = Key();
    }
    return true;
}

void Hive::setValue(const QString& path, const RegistryValue& value)
{
    createKey(path).setValue(value);
}

bool Hive::deleteValue(const QString& path, const QString& name)
{
    const qsizetype node = find(path);
    // The test comes first because find's -1 must not index m_nodes. Unlike setValue, this creates
    // no missing key.
    return node >= 0 && m_nodes[node].deleteValue(name);
}

// key must belong to this hive, since its child positions index this hive's m_nodes. The pointers
// last only until the next key is created.
QList<const Hive::Key*> Hive::subkeys(const Key& key) const
{
    QList<const Key*> result;
    result.reserve(key.m_children.size());
    for (const qsizetype child : key.m_children)
        result.append(&m_nodes[child]);
    return result;
}

bool Hive::sameTree(const Hive& a, qsizetype nodeA, const Hive& b, qsizetype nodeB)
{
    const Key& keyA = a.m_nodes[nodeA];
    const Key& keyB = b.m_nodes[nodeB];
    // Names are compared with their case here, unlike in look-ups. Node positions are not
    // compared, so hives whose keys were created in different orders can be equal.
    if (keyA.m_name != keyB.m_name || keyA.m_values != keyB.m_values
        || keyA.m_children.size() != keyB.m_children.size())
        return false;
    // With equal sizes and both maps sorted by folded name, the iterators can advance together
    // under one end test.
    for (auto childA = keyA.m_children.cbegin(), childB = keyB.m_children.cbegin(); childA != keyA.m_children.cend();
         ++childA, ++childB) {
        if (childA.key() != childB.key() || !sameTree(a, childA.value(), b, childB.value()))
            return false;
    }
    return true;
}

bool operator==(const Hive& a, const Hive& b)
{
    return Hive::sameTree(a, RootNode, b, RootNode);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelNameFile.h"

#include "formats/TextFile.h"
#include "formats/TextLines.h"
#include "memory/MemoryTable.h"
#include "platform/application/Errors.h"
#include "platform/registry/HiveFile.h"

#include <QStringDecoder>

namespace {

// Keeps channel names in a small text file and reads them back line by line. Loading keeps
// whatever lines it can read; if anything was wrong, it sets the file aside and writes the
// surviving names in its place. Saving rewrites the whole file from the map it is given. Both
// directions pass names and numbers through the same MemoryTable checks.
const QByteArray Heading = "# Vexar: names of the receiver's memory channels (channel, tab, name)\n";

} // namespace

ChannelNameFile::ChannelNameFile(const QString& path)
    : m_path(path)
{
}

QString ChannelNameFile::defaultPath()
{
    return HiveFile::folder() + QStringLiteral("/memory-names.txt");
}

ChannelNameFile::Loaded ChannelNameFile::load() const
{
    const TextFile::Loaded file = TextFile::load(m_path, LargestFile);
    // Returns before the step that keeps a copy: a file that could not be read is neither copied
    // nor replaced.
    if (!file.unreadable.isEmpty())
        return {{}, {}, QStringLiteral("%1 cannot be read: %2").arg(m_path, file.unreadable)};
    Loaded loaded;
    // An oversized file is not parsed, so no names are held and its replacement has the heading
    // alone.
    if (!file.oversize.isEmpty())
        loaded.error = QStringLiteral("%1 is too large to be a names file").arg(m_path);
    else
        loaded = parse(file.bytes);
    // A clean load, a missing file included, writes nothing to the disk.
    if (loaded.problems.isEmpty() && loaded.error.isEmpty())
        return loaded;
    // The next save writes the names held: what could not be read is kept in a copy first.
    try {
        const QString keptAs = TextFile::keepAsideAndReplace(m_path, text(loaded.names));
        loaded.problems.append(QStringLiteral("The file was kept as %1, and the names that could be read saved in "
                                              "its place.")
                                   .arg(keptAs));
    } catch (const Error& error) {
        // Failing to keep the copy is one more problem in the list, not an exception, so the
        // caller still gets the names that were read.
        loaded.problems.append(QStringLiteral("The file could not be kept aside: %1").arg(error.message()));
    }
    return loaded;
}

void ChannelNameFile::save(const QMap<int, QString>& names) const
{
    try {
        TextFile::replace(m_path, text(names));
    } catch (const Error& error) {
        throw Error(QStringLiteral("The channel names cannot be saved in %1: %2").arg(m_path, error.message()));
    }
}

QByteArray ChannelNameFile::text(const QMap<int, QString>& names)
{
    QByteArray bytes = Heading;
    // QMap iterates in key order, so the lines come out by channel number.
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        const QString clean = MemoryTable::cleanName(name.value());
        if (MemoryTable::isChannel(name.key()) && !clean.isEmpty())
            bytes += QByteArray::number(name.key()) + '\t' + clean.toUtf8() + '\n';
    }
    return bytes;
}

ChannelNameFile::Loaded ChannelNameFile::parse(const QByteArray& text)
{
    Loaded loaded;
    const QList<QByteArrayView> lines = TextLines::split(QByteArrayView(text));
    // The index counts blank and comment lines too, so index + 1 is the line number a text editor
    // shows.
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QByteArrayView line = lines.at(index);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const auto problem = [&loaded, index](const QString& what) {
            loaded.problems.append(QStringLiteral("line %1: %2").arg(index + 1).arg(what));
        };
        // A new decoder for each line keeps bad bytes in one line from affecting the next.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(line);
        if (utf8.hasError()) {
            problem(QStringLiteral("not UTF-8 text"));
            continue;
        }
        const qsizetype tab = decoded.indexOf(QLatin1Char('\t'));
        bool isNumber = false;
        // Without a tab isNumber stays false, and the check below refuses the line. "7", a tab and
        // "Harbour" give number 7 and the name "Harbour".
        const int number = tab < 0 ? 0 : decoded.first(tab).trimmed().toInt(&isNumber);
        if (!isNumber || !MemoryTable::isChannel(number)) {
            problem(QStringLiteral("not a channel from 1 to 99, a tab and a name"));
            continue;
        }
        if (loaded.names.contains(number))
            problem(QStringLiteral("channel %1 named a second time; this name is kept").arg(number));
        const QString name = MemoryTable::cleanName(decoded.sliced(tab + 1));
        // insert() overwrites, so the last named line for a channel wins.
        if (name.isEmpty())
            loaded.names.remove(number);
        else
            loaded.names.insert(number, name);
    }
    return loaded;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ScanListFile.h"

#include "formats/TextFile.h"
#include "platform/registry/HiveFile.h"

#include <QStringDecoder>

namespace ScanListFile {

namespace {

// Scan lists are a few lines each; a file larger than this is no file of ours.
constexpr qint64 MostBytes = 4 * 1024 * 1024;

} // namespace

QString defaultPath()
{
    return HiveFile::folder() + QStringLiteral("/scan-lists.txt");
}

// Reads line by line: a "[NAME]" line opens a list and the lines after it add sources to the last
// list opened. A bad line costs only itself, its list keeping the other sources, while a file that
// cannot be read or decoded gives no lists and only a report.
Loaded load(const QString& path)
{
    Loaded loaded;
    const TextFile::Loaded file = TextFile::load(path, MostBytes);
    if (!file.unreadable.isEmpty() || !file.oversize.isEmpty()) {
        loaded.report = QStringLiteral("%1: %2").arg(path, file.unreadable + file.oversize);
        return loaded;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString content = decoder(file.bytes);
    // Checked before any line is used, so one invalid byte rejects the whole file and no
    // half-garbled names get in.
    if (decoder.hasError()) {
        loaded.report = QStringLiteral("%1: not UTF-8 text").arg(path);
        return loaded;
    }
    QStringList problems;
    const QStringList lines = content.split(u'\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        // Trimming also takes off the carriage return that a file with Windows line ends leaves
        // after the split.
        const QString line = lines.at(number).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The size check keeps "[]" from opening a list without a name; it falls through and is
        // reported as a bad line.
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() > 2) {
            loaded.lists.append({line.sliced(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        QString problem;
        if (loaded.lists.isEmpty())
            problem = QStringLiteral("a source before the first [NAME]");
        else if (const std::optional<ScanSource> source = ScanSource::fromLine(line, &problem))
            loaded.lists.last().sources.append(*source);
        // fromLine leaves problem untouched when it succeeds, so an empty string here means the
        // line was taken. The index counts from 0, the report from 1.
        if (!problem.isEmpty())
            problems.append(QStringLiteral("line %1: %2").arg(number + 1).arg(problem));
    }
    if (!problems.isEmpty())
        loaded.report = QStringLiteral("%1:\n%2").arg(path, problems.join(u'\n'));
    return loaded;
}

QByteArray text(const QList<ScanList>& lists)
{
    QString content;
    for (const ScanList& list : lists) {
        // Puts a blank line between lists but none before the first; load skips it.
        if (!content.isEmpty())
            content += u'\n';
        content += QStringLiteral("[%1]\n").arg(list.name);
        for (const ScanSource& source : list.sources)
            content += source.line() + u'\n';
    }
    return content.toUtf8();
}

void save(const QList<ScanList>& lists, const QString& path)
{
    TextFile::replace(path, text(lists));
}

} // namespace ScanListFile

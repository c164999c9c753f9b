// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/HiveNotices.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QtDebug>

namespace HiveNotices {

namespace {

// Junk that merely looks like text could have a line for every few bytes.
constexpr qsizetype MaxLinesTold = 10;

// Shared by both functions of this namespace, each of which holds the mutex for as long as it uses
// it. The set only grows, while the pending list is emptied by takeNotice, so a line already shown
// is not queued again when its file is read again.
struct State
{
    QMutex mutex;
    QSet<QString> told; // "<path>:<line>: <reason>"
    QStringList pending; // "<file> line <n>", not yet shown in a notice
};

State& state()
{
    static State instance;
    return instance;
}

QString placeOf(const QString& fileName, int line)
{
    // Number 0 stands for the file as a whole, as when it is too large to read, so no line is
    // named.
    return line > 0 ? QStringLiteral("%1 line %2").arg(fileName).arg(line) : fileName;
}

} // namespace

void reportSkippedLines(const QString& path, const QList<SkippedLine>& skipped)
{
    if (skipped.isEmpty())
        return;
    const QString fileName = QFileInfo(path).fileName();
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    qsizetype told = 0;
    for (const SkippedLine& line : skipped) {
        const QString key = QStringLiteral("%1:%2: %3").arg(path).arg(line.number).arg(line.reason);
        if (s.told.contains(key))
            continue;
        s.told.insert(key);
        s.pending.append(placeOf(fileName, line.number));
        // Counting goes on past the limit: of 13 new lines ten are printed and the summary says 3
        // more, yet all 13 are pending.
        if (++told <= MaxLinesTold)
            qWarning().noquote() << QStringLiteral("%1: skipped: %2").arg(placeOf(path, line.number), line.reason);
    }
    if (told > MaxLinesTold)
        qWarning().noquote() << QStringLiteral("%1: %2 more lines skipped").arg(path).arg(told - MaxLinesTold);
}

QString takeNotice()
{
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    if (s.pending.isEmpty())
        return QString();
    QString notice = s.pending.first();
    if (s.pending.size() > 1)
        notice += QStringLiteral(" and %1 more lines").arg(s.pending.size() - 1);
    notice += s.pending.size() > 1 ? QStringLiteral(" could not be read and were skipped")
                                   : QStringLiteral(" could not be read and was skipped");
    s.pending.clear();
    return notice;
}

} // namespace HiveNotices

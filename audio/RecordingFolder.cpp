// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/RecordingFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/statvfs.h>

namespace RecordingFolder {

// Removes recordings from the oldest on until neither limit is exceeded, and returns the paths
// removed. A limit of 0 or less is off.
QStringList prune(const QString& folder, const RecordingLimits& limits, const QString& keep)
{
    if (limits.maxBytes <= 0 && limits.maxAgeDays <= 0)
        return {};
    // Files with other names are neither counted nor removed. A mode part must be capital letters
    // only, so a change to RecordingFile::fileName() has to be matched here.
    static const QRegularExpression ours(QStringLiteral("^\\d{8}-\\d{6}_\\d+(_[A-Z]+)?\\.(flac|wav)$"));
    // The file kept counts towards the size, though it is never removed.
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    QFileInfoList files;
    qint64 total = 0;
    // QDir::Time puts the newest first; Reversed turns that round, which the early break below
    // relies on.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed)) {
        if (!ours.match(file.fileName()).hasMatch())
            continue;
        total += file.size();
        if (file.absoluteFilePath() != kept)
            files.append(file);
    }
    const QDateTime oldestKept = QDateTime::currentDateTime().addDays(-limits.maxAgeDays);
    QStringList removed;
    for (const QFileInfo& file : files) {
        const bool tooOld = limits.maxAgeDays > 0 && file.lastModified() < oldestKept;
        const bool tooMuch = limits.maxBytes > 0 && total > limits.maxBytes;
        // Later files are newer and the total never grows, so none of them can be due either. With
        // a limit of 100 and files of 20, a total of 130 falls to 110, then 90, and the loop ends.
        if (!tooOld && !tooMuch)
            break;
        // A file that cannot be removed still counts, so the next one may go in its place.
        if (QFile::remove(file.absoluteFilePath())) {
            total -= file.size();
            removed.append(file.absoluteFilePath());
        }
    }
    return removed;
}

qint64 bytesFree(const QString& folder)
{
    struct statvfs stats{};
    if (::statvfs(QFile::encodeName(folder).constData(), &stats) != 0)
        return -1;
    // f_bavail counts blocks of f_frsize bytes open to unprivileged users; both are widened before
    // multiplying so that the product is 64-bit.
    return qint64(stats.f_bavail) * qint64(stats.f_frsize);
}

} // namespace RecordingFolder

// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/TextFile.h"

#include "platform/application/Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace TextFile {

namespace {

// A write the disk takes only in part returns the part and no error; the write of the rest is
// the one that fails with the system's reason (ENOSPC), which the device then reports.
bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 part = file.write(bytes.constData() + written, bytes.size() - written);
        if (part <= 0)
            return false;
        written += part;
    }
    return file.flush();
}

// An open QSaveFile holding the bytes, ready to commit.
void writeBeside(QSaveFile& file, const QByteArray& bytes)
{
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("the folder %1 cannot be made").arg(folder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes))
        throw Error(file.errorString());
}

} // namespace

void replace(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    writeBeside(file, bytes);
    if (!file.commit())
        throw Error(file.errorString());
}

Loaded load(const QString& path, qint64 mostBytes)
{
    Loaded loaded;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return loaded;
    loaded.exists = true;
    if (!info.isFile()) {
        loaded.unreadable = QStringLiteral("it is not a plain file");
        return loaded;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.unreadable = file.errorString();
        return loaded;
    }
    if (file.size() > mostBytes)
        loaded.oversize = QStringLiteral("the file is larger than %1 MiB").arg(mostBytes / (1024 * 1024));
    else
        loaded.bytes = file.readAll();
    return loaded;
}

QString keepAside(const QString& path)
{
    const QString base
        = path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int copy = 2; QFileInfo::exists(aside); ++copy)
        aside = base + QStringLiteral("-%1").arg(copy);
    QFile file(path);
    if (!file.rename(aside))
        throw Error(file.errorString());
    return aside;
}

QString keepAsideAndReplace(const QString& path, const QByteArray& bytes)
{
    // Written before the damaged file moves, so that a disk too full for the new file leaves the
    // old one in place.
    QSaveFile file(path);
    writeBeside(file, bytes);
    const QString aside = keepAside(path);
    if (!file.commit()) {
        const QString reason = file.errorString();
        QFile::rename(aside, path);
        throw Error(reason);
    }
    return aside;
}

void append(QFileDevice& file, const QByteArray& bytes)
{
    const qint64 before = file.size();
    if (writeAll(file, bytes))
        return;
    const QString reason = file.errorString();
    if (!file.isSequential())
        file.resize(before);
    throw Error(reason);
}

} // namespace TextFile

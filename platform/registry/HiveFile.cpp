// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/HiveFile.h"

#include "platform/registry/HiveLock.h"
#include "platform/registry/HiveNotices.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/RegistryErrors.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A save holds the lock for milliseconds; waiting this long means the holder is stuck.
constexpr int LockWaitMs = 10000;

QString systemError(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

HiveFile::Stamp stampOf(const struct stat& info)
{
    return {true,
            quint64(info.st_dev),
            quint64(info.st_ino),
            qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

HiveFile::Stamp stampOf(const QString& path)
{
    struct stat info
    { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? stampOf(info) : HiveFile::Stamp();
}

bool readAll(int fd, qint64 limit, QByteArray& bytes)
{
    bytes.resize(limit);
    qint64 total = 0;
    while (total < limit) {
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(limit - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += got;
    }
    bytes.truncate(total);
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

HiveFile::HiveFile(RootKey root)
    : m_rootName(rootKeyName(root)),
      m_path(folder() + QLatin1Char('/') + m_rootName + QLatin1String(".reg"))
{
}

QString HiveFile::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/vexar");
}

HiveFile::Contents HiveFile::read() const
{
    Contents contents;
    const auto unreadable = [&](const QString& reason) {
        HiveNotices::reportSkippedLines(m_path, {{0, reason}});
        contents.unreadable = true;
        return std::move(contents);
    };
    // Non-blocking, so that a FIFO in the hive's place cannot hang the open.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return contents;
        const QString reason = systemError();
        contents.stamp = stampOf(m_path);
        return unreadable(QStringLiteral("it cannot be opened: %1").arg(reason));
    }
    struct stat info
    { };
    QByteArray bytes;
    bool read = ::fstat(fd, &info) == 0;
    if (read) {
        contents.stamp = stampOf(info);
        read = S_ISREG(info.st_mode) && info.st_size <= MaxHiveBytes && readAll(fd, MaxHiveBytes + 1, bytes);
    }
    const int error = errno;
    ::close(fd);
    if (!read) {
        if (!S_ISREG(info.st_mode))
            return unreadable(QStringLiteral("it is not a plain file"));
        return unreadable(info.st_size > MaxHiveBytes ? QStringLiteral("it is larger than 8 MiB") : systemError(error));
    }
    ParsedHive parsed = parseHive(bytes, m_rootName);
    HiveNotices::reportSkippedLines(m_path, parsed.skipped);
    contents.hive = std::move(parsed.hive);
    contents.unreadable = parsed.unreadable;
    return contents;
}

void HiveFile::update(const std::function<void(Hive&)>& change, Flush flush)
{
    update(read(), change, flush);
}

void HiveFile::update(Contents base, const std::function<void(Hive&)>& change, Flush flush)
{
    const auto saveError = [this](const QString& reason) {
        return RegistryWriteError(
            QStringLiteral("Cannot save %1 in the folder %2: %3").arg(QFileInfo(m_path).fileName(), folder(), reason));
    };
    // Whether the change alters the hive, and so what to write.
    const auto apply = [&](Contents& contents) -> std::optional<QByteArray> {
        // The copy shares its data with the hive until the change touches it, and the comparison
        // skips what both still share, so a small change to a large hive costs little here.
        const Hive before = contents.hive;
        change(contents.hive);
        if (contents.hive == before)
            return std::nullopt;
        QByteArray after = formatHive(contents.hive, m_rootName);
        // What the reader would refuse is never written.
        if (after.size() > MaxHiveBytes)
            throw saveError(QStringLiteral("the settings would be larger than 8 MiB"));
        return after;
    };

    std::optional<QByteArray> bytes = apply(base);
    if (!bytes)
        return;
    try {
        ensureFolder();
    } catch (const RegistryWriteError& error) {
        throw saveError(error.message());
    }
    const HiveLock lock(m_path + QLatin1String(".lock"), LockWaitMs);
    if (const std::optional<QString> failure = lock.failure())
        throw saveError(*failure);
    if (stampOf(m_path) != base.stamp) {
        // Another program saved since our read: its changes are kept, ours go on top.
        base = read();
        bytes = apply(base);
        if (!bytes)
            return;
    }
    if (base.unreadable)
        keepCorruptCopy();
    try {
        writeAtomically(*bytes, flush);
    } catch (const RegistryWriteError& error) {
        throw saveError(error.message());
    }
}

void HiveFile::ensureFolder() const
{
    const QString path = folder();
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        throw RegistryWriteError(QStringLiteral("%1 is not a folder").arg(path));
    // Each missing level in turn, so that the system's reason for a failure is known.
    const QStringList parts = path.split(QLatin1Char('/'));
    QString partial;
    for (const QString& part : parts) {
        partial += part;
        if (!part.isEmpty() && ::mkdir(QFile::encodeName(partial).constData(), 0777) != 0 && errno != EEXIST)
            throw RegistryWriteError(systemError());
        partial += QLatin1Char('/');
    }
}

void HiveFile::keepCorruptCopy() const
{
    const QString stem =
        m_path + QLatin1String(".corrupt-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = stem;
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = stem + QLatin1Char('-') + QString::number(n);

    // A second name for the same file costs nothing and needs no read permission; a copy is the
    // fallback for file systems without hard links.
    if (::link(QFile::encodeName(m_path).constData(), QFile::encodeName(copy).constData()) == 0)
        return;
    if (QFile::copy(m_path, copy))
        return;
    throw RegistryWriteError(
        QStringLiteral("%1 cannot be read and a copy of it cannot be kept as %2").arg(m_path, copy));
}

void HiveFile::writeAtomically(const QByteArray& bytes, Flush flush) const
{
    // One fixed temporary name is enough: only the holder of the lock writes it.
    const QString temporary = m_path + QLatin1String(".tmp");
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw RegistryWriteError(systemError());

    // Keep the permissions the user gave the hive, but never copy a mode that would make the
    // new file unreadable to us.
    struct stat old
    { };
    if (::stat(QFile::encodeName(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, (old.st_mode & 07777) | S_IRUSR | S_IWUSR);

    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    QString reason = written ? QString() : systemError();
    if (::close(fd) != 0 && written) {
        written = false;
        reason = systemError();
    }
    if (written && ::rename(temporaryName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        written = false;
        reason = systemError();
    }
    if (!written) {
        ::unlink(temporaryName.constData());
        throw RegistryWriteError(reason);
    }
    if (flush == Flush::Durable)
        syncFolder(folder());
}

#include "platform/registry/HiveFile.h"

#include "platform/registry/HiveText.h"
#include "platform/registry/RegistryErrors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond any real hive; a larger file is junk and is not read into memory.
constexpr qint64 MaxHiveBytes = 8 * 1024 * 1024;
// A save holds the lock for milliseconds; waiting this long means the holder is stuck.
constexpr int LockWaitMs = 10000;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

RegistryWriteError saveError(const QString& path, const QString& reason)
{
    return RegistryWriteError(QStringLiteral("Cannot save the registry file %1: %2").arg(path, reason));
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

Hive HiveFile::load() const
{
    return read().hive;
}

HiveFile::Contents HiveFile::read() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return {Hive(), formatHive(Hive(), m_rootName), false};

    Contents unreadable{Hive(), QByteArray(), true};
    // A folder, a FIFO or a device in the hive's place is not read: opening a FIFO would hang.
    if (!info.isFile() || info.size() > MaxHiveBytes)
        return unreadable;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable;
    const QByteArray bytes = file.read(MaxHiveBytes + 1);
    if (bytes.size() > MaxHiveBytes || file.error() != QFileDevice::NoError)
        return unreadable;
    auto hive = parseHive(bytes, m_rootName);
    if (!hive)
        return unreadable;
    return {std::move(*hive), bytes, false};
}

void HiveFile::update(const std::function<void(Hive&)>& change, Flush flush)
{
    if (!QDir().mkpath(folder()))
        throw saveError(m_path, QStringLiteral("the folder %1 cannot be created").arg(folder()));

    QLockFile lock(m_path + QLatin1String(".lock"));
    if (!lock.tryLock(LockWaitMs))
        throw saveError(m_path, QStringLiteral("another program holds its lock"));

    Contents contents = read();
    change(contents.hive);
    const QByteArray bytes = formatHive(contents.hive, m_rootName);
    if (!contents.corrupt && bytes == contents.bytes)
        return;
    if (contents.corrupt)
        keepCorruptCopy();
    writeAtomically(bytes, flush);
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
    throw saveError(m_path, QStringLiteral("it is unreadable and a copy of it cannot be kept as %1").arg(copy));
}

void HiveFile::writeAtomically(const QByteArray& bytes, Flush flush) const
{
    // One fixed temporary name is enough: only the holder of the lock writes it.
    const QString temporary = m_path + QLatin1String(".tmp");
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw saveError(m_path, systemError());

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
        throw saveError(m_path, reason);
    }
    if (flush == Flush::Durable)
        syncFolder(folder());
}

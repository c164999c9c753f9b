// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/HiveLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A save holds the lock for milliseconds, so a short poll keeps the wait short too.
constexpr int PollMs = 5;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

HiveLock::HiveLock(const QString& lockPath, int waitMs)
{
    m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        // The true cause: a read-only folder or file system, no room for a new file, ...
        m_failure = systemError(errno);
        return;
    }
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK) {
            m_failure = systemError(error);
            break;
        }
        if (deadline.hasExpired()) {
            m_failure = QStringLiteral("another program holds its lock (%1)").arg(lockPath);
            break;
        }
        QThread::msleep(PollMs);
    }
    ::close(m_fd);
    m_fd = -1;
}

HiveLock::~HiveLock()
{
    // Closing the only descriptor releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

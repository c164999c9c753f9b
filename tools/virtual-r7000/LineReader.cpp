// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/LineReader.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace virtualr7000 {

namespace {

// A line longer than this is no command; it is dropped rather than buffered without bound.
constexpr qsizetype MaxLineLength = 4096;

} // namespace

LineReader::LineReader(int fd, QObject* parent)
    : QObject(parent),
      m_fd(fd),
      m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &LineReader::readAvailable);
}

void LineReader::readAvailable()
{
    // One read a wake-up: the descriptor is readable, so it does not block, and it stays in
    // blocking mode for whoever shares it (a terminal, a shell).
    char buffer[1024];
    ssize_t count;
    do {
        count = ::read(m_fd, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);

    if (count <= 0) {
        m_notifier->setEnabled(false);
        if (!m_pending.isEmpty())
            emit lineRead(QString::fromLocal8Bit(m_pending));
        m_pending.clear();
        emit finished();
        return;
    }
    m_pending.append(buffer, count);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.first(end);
        m_pending.remove(0, end + 1);
        emit lineRead(QString::fromLocal8Bit(line));
    }
    if (m_pending.size() > MaxLineLength)
        m_pending.clear();
}

} // namespace virtualr7000

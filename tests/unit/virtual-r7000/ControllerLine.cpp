// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/virtual-r7000/ControllerLine.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Opens a serial device as a raw, non-blocking descriptor and moves bytes over it, with reads
// bounded by a deadline. The methods share the descriptor m_fd, where -1 means closed: setBaud and
// write then return false and read returns nothing. B0 from speedFor marks a rate outside the
// table, and setBaud turns it down before touching the line, since termios takes B0 as a hang-up.
speed_t speedFor(int baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

} // namespace

ControllerLine::~ControllerLine()
{
    close();
}

bool ControllerLine::open(const QString& devicePath, int baud)
{
    // Lets open be called again without leaking the earlier descriptor.
    close();
    m_fd = ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    termios line{};
    if (tcgetattr(m_fd, &line) != 0) {
        close();
        return false;
    }
    cfmakeraw(&line);
    line.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(m_fd, TCSANOW, &line) != 0 || !setBaud(baud)) {
        close();
        return false;
    }
    return true;
}

bool ControllerLine::setBaud(int baud)
{
    termios line{};
    const speed_t speed = speedFor(baud);
    return m_fd >= 0 && speed != B0 && tcgetattr(m_fd, &line) == 0 && cfsetispeed(&line, speed) == 0
        && cfsetospeed(&line, speed) == 0 && tcsetattr(m_fd, TCSANOW, &line) == 0;
}

void ControllerLine::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool ControllerLine::write(const QByteArray& bytes)
{
    return m_fd >= 0 && ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

QByteArray ControllerLine::read(qsizetype count, int timeoutMs)
{
    QByteArray bytes;
    const QDeadlineTimer deadline(timeoutMs);
    while (m_fd >= 0 && bytes.size() < count && !deadline.hasExpired()) {
        pollfd watch{m_fd, POLLIN, 0};
        // A timeout or a failed poll goes back to the loop condition, which decides whether time
        // is left.
        if (::poll(&watch, 1, int(deadline.remainingTime())) <= 0)
            continue;
        char buffer[256];
        // Asking only for what is still missing leaves later bytes for the next call: with count
        // 300 and 256 already in hand, it asks for 44.
        const ssize_t got = ::read(m_fd, buffer, size_t(qMin<qsizetype>(count - bytes.size(), sizeof buffer)));
        if (got > 0)
            bytes.append(buffer, got);
        else if (got < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    return bytes;
}

QByteArray ControllerLine::readFor(int ms)
{
    return read(1 << 20, ms);
}

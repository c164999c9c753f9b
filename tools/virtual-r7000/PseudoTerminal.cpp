// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/PseudoTerminal.h"

#include "tools/virtual-r7000/BaudRates.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace virtualr7000 {

namespace {

// How often a device nobody has open is looked at: quick enough that a controller's first
// frame is answered well within its reply time-out, rare enough to cost nothing.
constexpr int ControllerLookIntervalMs = 20;

[[noreturn]] void fail(const char* what)
{
    throw PseudoTerminalError(std::string(what) + ": " + std::strerror(errno));
}

} // namespace

PseudoTerminal::PseudoTerminal(int baud, QObject* parent)
    : QObject(parent)
{
    const std::optional<speed_t> speed = speedForBaud(baud);
    if (!speed)
        throw PseudoTerminalError("not a standard baud rate: " + std::to_string(baud));

    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0)
        fail("posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        const int error = errno;
        ::close(m_master);
        errno = error;
        fail("grantpt/unlockpt");
    }
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        const int error = errno;
        ::close(m_master);
        errno = error;
        fail("ptsname_r");
    }
    m_devicePath = QString::fromLocal8Bit(name);

    // Opening and closing the slave end once sets its line up and leaves this end in the same
    // hung-up state as after any controller closed it, so the first controller is found the
    // same way as every later one and no byte written before it is kept for it.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        const int error = errno;
        ::close(m_master);
        errno = error;
        fail("open slave");
    }
    termios line{};
    tcgetattr(slave, &line);
    cfmakeraw(&line);
    line.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&line, *speed);
    cfsetospeed(&line, *speed);
    const bool configured = tcsetattr(slave, TCSANOW, &line) == 0;
    const int error = errno;
    ::close(slave);
    if (!configured) {
        ::close(m_master);
        errno = error;
        fail("tcsetattr");
    }

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    m_readNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::readAvailable);

    m_lookForController.setInterval(ControllerLookIntervalMs);
    connect(&m_lookForController, &QTimer::timeout, this, &PseudoTerminal::lookForController);
    m_lookForController.start();
}

PseudoTerminal::~PseudoTerminal()
{
    delete m_readNotifier;
    ::close(m_master);
}

int PseudoTerminal::lineBaud() const
{
    // The master end reports the terminal settings its slave's opener made.
    termios line{};
    if (tcgetattr(m_master, &line) != 0)
        return 0;
    return baudForSpeed(cfgetospeed(&line));
}

void PseudoTerminal::write(QByteArrayView bytes)
{
    // After a hang-up the read watch still fires, takes in the controller's last bytes and
    // then notices that it has gone.
    if (!m_controllerPresent || bytes.isEmpty() || hungUp())
        return;
    // A controller that does not read fills the device's buffer; what does not fit is lost,
    // as on a wire.
    const ssize_t written = ::write(m_master, bytes.data(), size_t(bytes.size()));
    Q_UNUSED(written);
}

void PseudoTerminal::readAvailable()
{
    char buffer[4096];
    QByteArray bytes;
    for (;;) {
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            break;
        // EIO (or end of file): the last controller closed the device.
        if (!bytes.isEmpty())
            emit received(bytes);
        loseController();
        return;
    }
    if (!bytes.isEmpty())
        emit received(bytes);
}

void PseudoTerminal::lookForController()
{
    if (hungUp())
        return;
    m_lookForController.stop();
    m_controllerPresent = true;
    m_readNotifier->setEnabled(true);
    emit controllerOpened();
}

bool PseudoTerminal::hungUp() const
{
    pollfd watch{m_master, POLLIN, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & POLLHUP) != 0;
}

void PseudoTerminal::loseController()
{
    if (!m_controllerPresent)
        return;
    m_controllerPresent = false;
    m_readNotifier->setEnabled(false);
    discardUnread();
    m_lookForController.start();
    emit controllerClosed();
}

void PseudoTerminal::discardUnread()
{
    // What the controller did not read before it closed would otherwise greet the next one.
    const int slave = ::open(m_devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
        return;
    tcflush(slave, TCIFLUSH);
    ::close(slave);
}

} // namespace virtualr7000

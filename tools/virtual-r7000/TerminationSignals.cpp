// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace virtualr7000 {

namespace {

// A handler may do almost nothing; it writes the signal's number to a pipe that the event loop
// watches.
int signalPipe[2] = {-1, -1};

constexpr std::array<int, 3> TerminationSignalNumbers{SIGINT, SIGTERM, SIGHUP};

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code may be just about to read it.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // The pipe does not block, so a full one loses this byte instead of hanging the handler.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    // The pipe comes before the handlers, which write to it. O_NONBLOCK also lets the loop in
    // readSignal() end once the pipe is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action
    { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls interrupted by the handler carry on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : TerminationSignalNumbers)
        sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The default actions come back before the pipe is closed, so the handler cannot write to a
    // closed or reused descriptor.
    for (const int signalNumber : TerminationSignalNumbers)
        std::signal(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::readSignal()
{
    unsigned char number = 0;
    // One wake-up may stand for several signals: each byte is emitted in order, until the empty
    // pipe makes read() return -1.
    while (::read(signalPipe[0], &number, 1) == 1)
        emit received(number);
}

} // namespace virtualr7000

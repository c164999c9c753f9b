// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Turns termination signals into a Qt signal through a pipe. The constructor opens the pipe,
// watches its read end and only then installs the handler; readPipe, called from the event loop,
// emits received once for each byte the handler wrote. The pipe and the saved actions are at file
// scope because the handler is given nothing but the signal's number. The destructor puts the old
// actions back before it closes the pipe.
constexpr std::array Handled{SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};
struct sigaction previous[Handled.size()];

extern "C" void writeSignalNumber(int number)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = char(number);
    // A full pipe already holds a request to end; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (pipeEnds[0] >= 0)
        throw std::logic_error("only one TerminationSignals object may exist at a time");
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and readPipe's loop ends
    // once the pipe is empty.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handled.size(); ++i)
        sigaction(Handled[i], &action, &previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    for (std::size_t i = 0; i < Handled.size(); ++i)
        sigaction(Handled[i], &previous[i], nullptr);
    // Deleted here because QObject's own clean-up of children would run only after the descriptor
    // it watches is closed.
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPipe()
{
    char numbers[16];
    ssize_t count = 0;
    while ((count = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit received(int(numbers[i]));
    }
}

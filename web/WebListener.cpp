// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebListener.h"

#include <sys/socket.h>
#include <unistd.h>

bool ConnectionGate::admit(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const bool known = ::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (known && m_gate.admit(QHostAddress(reinterpret_cast<const sockaddr*>(&address)), m_clock.elapsed())) {
        // The system would let megabytes of sound wait for a slow browser, unseen by the program,
        // and the browser would hear it seconds late: a small kernel buffer makes the backlog show
        // in the socket's bytesToWrite, where the sound's fan-out sees it.
        const int sendBuffer = SendBufferBytes;
        ::setsockopt(int(descriptor), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        return true;
    }
    ++m_refused;
    ::close(int(descriptor));
    return false;
}

void WebListener::incomingConnection(qintptr descriptor)
{
    if (m_gate.admit(descriptor))
        QTcpServer::incomingConnection(descriptor);
}

void WebTlsListener::incomingConnection(qintptr descriptor)
{
    if (m_gate.admit(descriptor))
        QSslServer::incomingConnection(descriptor);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

// A client on a plain socket, as rigctld's clients are: it can shut its sending side and still
// read (QTcpSocket cannot), and keep its receive buffer small to stop taking answers. Every
// wait runs the event loop, so that a server in the test's own thread serves it meanwhile.
class RawClient
{
public:
    explicit RawClient(quint16 port, int receiveBuffer = 0)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
        // The server, in this thread, accepts only while the event loop runs.
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            m_connected = true;
            return;
        }
        if (errno != EINPROGRESS)
            return;
        m_connected = QTest::qWaitFor(
            [this] {
                pollfd wanted{m_socket, POLLOUT, 0};
                return ::poll(&wanted, 1, 0) == 1;
            },
            30000);
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length);
        m_connected = m_connected && error == 0;
    }
    ~RawClient() { ::close(m_socket); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool isConnected() const { return m_connected; }

    // Sends all of bytes, reading answers meanwhile unless told not to.
    bool send(const QByteArray& bytes, bool readMeanwhile = true, int timeoutMs = 30000)
    {
        qsizetype sent = 0;
        const QDeadlineTimer deadline(timeoutMs);
        while (sent < bytes.size() && !deadline.hasExpired()) {
            const ssize_t count = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (count > 0) {
                sent += count;
                continue;
            }
            if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            if (readMeanwhile)
                takeAvailable();
            QTest::qWait(1);
        }
        return sent == bytes.size();
    }

    // Shuts the sending side: the server sees the end of the input.
    void shutdownSending() { ::shutdown(m_socket, SHUT_WR); }

    // Reads until done(received) holds or the server closes; returns what came.
    QByteArray readUntil(const std::function<bool(const QByteArray&)>& done, int timeoutMs = 30000)
    {
        [[maybe_unused]] const bool finished = QTest::qWaitFor(
            [&] {
                takeAvailable();
                return m_closed || done(m_received);
            },
            timeoutMs);
        takeAvailable();
        return std::exchange(m_received, QByteArray());
    }
    QByteArray read(qsizetype count, int timeoutMs = 30000)
    {
        return readUntil([count](const QByteArray& received) { return received.size() >= count; }, timeoutMs);
    }
    // Everything until the server closes the connection.
    QByteArray readToEnd(int timeoutMs = 30000)
    {
        return readUntil([](const QByteArray&) { return false; }, timeoutMs);
    }
    // True once the server has closed the connection (read or not).
    bool closedByServer(int timeoutMs = 30000)
    {
        takeAvailable();
        return m_closed
            || QTest::qWaitFor(
                   [&] {
                       takeAvailable();
                       return m_closed;
                   },
                   timeoutMs);
    }

private:
    void takeAvailable()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (count > 0) {
                m_received.append(buffer, count);
            } else {
                if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    m_closed = true;
                return;
            }
        }
    }

    int m_socket = -1;
    bool m_connected = false;
    bool m_closed = false;
    QByteArray m_received;
};

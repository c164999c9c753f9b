// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlSocket.h"

#include <QHostAddress>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString peerOf(int descriptor)
{
    // Large enough for an IPv4 or an IPv6 peer; the family the system fills in decides which port
    // field is read.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return QStringLiteral("unknown peer");
    quint16 port = 0;
    if (address.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    else if (address.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return QStringLiteral("%1:%2").arg(QHostAddress(reinterpret_cast<const sockaddr*>(&address)).toString()).arg(port);
}

// Looks at errno, so it must be called straight after the failed call, before anything else can
// overwrite it.
bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

} // namespace

// The peer's text is taken here, while the descriptor is open, so peer() still answers after the
// connection has closed. It relies on m_descriptor being declared before m_peer.
RigctlSocket::RigctlSocket(qintptr descriptor, QObject* parent)
    : QObject(parent),
      m_descriptor(int(descriptor)),
      m_peer(peerOf(m_descriptor)),
      m_readNotifier(new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this)),
      m_writeNotifier(new QSocketNotifier(m_descriptor, QSocketNotifier::Write, this))
{
    ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
    // A socket with room to send counts as writable all the time, so this notifier is on only
    // while output waits for a full system buffer.
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &RigctlSocket::readable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &RigctlSocket::sendSome);
}

RigctlSocket::~RigctlSocket()
{
    // closeNow() leaves -1 behind. Closing the old number again could hit a descriptor the system
    // has since given to something else.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

qsizetype RigctlSocket::read(QByteArray& buffer, qsizetype room)
{
    // A recv() of zero bytes also returns 0, which would be taken below for the end of the input.
    if (m_inputEnded || room <= 0)
        return 0;
    const qsizetype before = buffer.size();
    buffer.resize(before + room);
    ssize_t count;
    do {
        count = ::recv(m_descriptor, buffer.data() + before, size_t(room), 0);
    } while (count < 0 && errno == EINTR);
    // Trims the buffer to what arrived; on an error count is -1 and the buffer gets its old size
    // back.
    buffer.resize(before + qMax<qsizetype>(count, 0));
    if (count > 0)
        return count;
    if (count < 0 && wouldBlock())
        return 0;
    // The client has shut its sending side, or the connection broke: no more input either way.
    // A broken connection also takes no answers.
    m_inputEnded = true;
    // At its end a socket stays readable, so the notifier would go on firing with nothing to read.
    m_readNotifier->setEnabled(false);
    if (count < 0) {
        m_output.clear();
        m_sent = 0;
    }
    return 0;
}

void RigctlSocket::setReading(bool on)
{
    if (isOpen() && !m_inputEnded)
        m_readNotifier->setEnabled(on);
}

void RigctlSocket::write(QByteArrayView bytes)
{
    if (!isOpen())
        return;
    // What has gone out is dropped from the front only now and then, not on every send.
    if (m_sent > 0 && (m_sent == m_output.size() || m_sent >= 64 * 1024)) {
        m_output.remove(0, m_sent);
        m_sent = 0;
    }
    m_output += bytes;
}

void RigctlSocket::flush()
{
    // An enabled write notifier means the system's buffer was full at the last try; sendSome()
    // then runs when there is room again.
    if (isOpen() && !m_writeNotifier->isEnabled())
        sendSome();
}

void RigctlSocket::sendSome()
{
    const qsizetype before = m_sent;
    while (m_sent < m_output.size()) {
        const ssize_t count =
            ::send(m_descriptor, m_output.constData() + m_sent, size_t(m_output.size() - m_sent), MSG_NOSIGNAL);
        if (count > 0) {
            m_sent += count;
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && wouldBlock()) {
            m_writeNotifier->setEnabled(true);
            // Raised only after progress in this call, since the session restarts its stall timer
            // on it.
            if (m_sent > before)
                emit taken();
            return;
        } else {
            // The client is gone.
            closeNow();
            return;
        }
    }
    const bool tookSome = m_sent > before;
    m_output.resize(0);
    m_sent = 0;
    m_writeNotifier->setEnabled(false);
    // A closing socket goes straight to closed(), without taken() or drained().
    if (m_closing) {
        closeNow();
        return;
    }
    if (tookSome)
        emit taken();
    emit drained();
}

void RigctlSocket::closeWhenSent()
{
    if (!isOpen())
        return;
    m_closing = true;
    m_readNotifier->setEnabled(false);
    // With nothing left to send this closes at once, so closed() can be raised before
    // closeWhenSent() returns.
    sendSome();
}

void RigctlSocket::abort()
{
    m_output.clear();
    m_sent = 0;
    closeNow();
}

void RigctlSocket::closeNow()
{
    if (!isOpen())
        return;
    // The notifiers watch the descriptor by number, so they are turned off before that number is
    // given back.
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    ::close(m_descriptor);
    // Marked closed before the signal, so a slot that calls back in finds isOpen() false and
    // closed() is not raised twice.
    m_descriptor = -1;
    m_inputEnded = true;
    emit closed();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/DataPacket.h"

#include "platform/application/Guard.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/PacketDispatcher.h"

// Holds one matcher's settings and passes each change on to the dispatcher's matcher under the id
// that attach() returned. Without a port, or once the dispatcher is gone, the setters change only
// the local copy. Results come back through the two deliver methods, which turn them into signals.
DataPacket::DataPacket(ComPort* port, QObject* parent)
    : QObject(parent)
{
    if (port) {
        m_dispatcher = port->packetDispatcher();
        m_id = m_dispatcher->attach(this);
    }
}

DataPacket::~DataPacket()
{
    if (m_dispatcher)
        m_dispatcher->detach(m_id);
}

void DataPacket::setStartString(const QByteArray& s)
{
    m_start = s;
    if (m_dispatcher)
        m_dispatcher->matcher().setStartString(m_id, s);
}

QByteArray DataPacket::startString() const
{
    return m_start;
}

void DataPacket::setEndString(const QByteArray& s)
{
    m_end = s;
    if (m_dispatcher)
        m_dispatcher->matcher().setEndString(m_id, s);
}

QByteArray DataPacket::endString() const
{
    return m_end;
}

void DataPacket::setTimeout(int milliseconds)
{
    m_timeout = milliseconds;
    if (m_dispatcher)
        m_dispatcher->matcher().setTimeout(m_id, milliseconds);
}

int DataPacket::timeoutMs() const
{
    return m_timeout;
}

void DataPacket::setEnabled(bool on)
{
    m_enabled = on;
    if (m_dispatcher)
        m_dispatcher->matcher().setEnabled(m_id, on);
}

bool DataPacket::isEnabled() const
{
    return m_enabled;
}

void DataPacket::deliverPacket(const QByteArray& data)
{
    // A handler of packet() may delete this object, so the second signal is raised only if it
    // still exists.
    const QPointer<DataPacket> alive(this);
    runGuarded([&] { emit packet(data); });
    if (alive)
        runGuarded([&] { emit stringPacket(QString::fromLatin1(data)); });
}

void DataPacket::deliverTimeout()
{
    // Cleared before the signal, so that a handler calling setEnabled(true) to try again is not
    // overruled afterwards.
    m_enabled = false;
    runGuarded([&] { emit timeout(); });
}

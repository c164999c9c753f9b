#include "platform/serial/DataPacket.h"

#include "platform/application/Guard.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/PacketDispatcher.h"

DataPacket::DataPacket(ComPort* port, QObject* parent)
    : QObject(parent)
{
    if (port) {
        dispatcher = port->packetDispatcher();
        id = dispatcher->attach(this);
    }
}

DataPacket::~DataPacket()
{
    if (dispatcher)
        dispatcher->detach(id);
}

void DataPacket::setStartString(const QByteArray& s)
{
    start = s;
    if (dispatcher)
        dispatcher->matcher().setStartString(id, s);
}

QByteArray DataPacket::startString() const
{
    return start;
}

void DataPacket::setEndString(const QByteArray& s)
{
    end = s;
    if (dispatcher)
        dispatcher->matcher().setEndString(id, s);
}

QByteArray DataPacket::endString() const
{
    return end;
}

void DataPacket::setTimeout(int milliseconds)
{
    m_timeout = milliseconds;
    if (dispatcher)
        dispatcher->matcher().setTimeout(id, milliseconds);
}

int DataPacket::timeoutMs() const
{
    return m_timeout;
}

void DataPacket::setEnabled(bool on)
{
    enabled = on;
    if (dispatcher)
        dispatcher->matcher().setEnabled(id, on);
}

bool DataPacket::isEnabled() const
{
    return enabled;
}

void DataPacket::deliverPacket(const QByteArray& data)
{
    const QPointer<DataPacket> alive(this);
    runGuarded([&] { emit packet(data); });
    if (alive)
        runGuarded([&] { emit stringPacket(QString::fromLatin1(data)); });
}

void DataPacket::deliverTimeout()
{
    enabled = false;
    runGuarded([&] { emit timeout(); });
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/PacketDispatcher.h"

#include "platform/serial/DataPacket.h"

#include <algorithm>

PacketDispatcher::PacketDispatcher(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
    m_deadlineTimer.setSingleShot(true);
    // A coarse timer may fire several per cent early; the time-outs are short enough for that
    // to matter.
    m_deadlineTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &PacketDispatcher::deliverPending);
}

int PacketDispatcher::attach(DataPacket* packet)
{
    const int id = m_matchers.addMatcher();
    m_packets[id] = packet;
    return id;
}

void PacketDispatcher::detach(int id)
{
    m_matchers.removeMatcher(id);
    m_packets.erase(id);
}

PacketMatcher& PacketDispatcher::matcher()
{
    return m_matchers;
}

void PacketDispatcher::portOpened()
{
    m_matchers.open();
}

void PacketDispatcher::portClosed()
{
    m_matchers.close();
    m_deadlineTimer.stop();
}

void PacketDispatcher::receive(const QByteArray& bytes)
{
    m_matchers.feed(bytes, now());
    scheduleDelivery();
}

void PacketDispatcher::scheduleDelivery()
{
    if (m_deliveryScheduled)
        return;
    m_deliveryScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_deliveryScheduled = false;
            deliverPending();
        },
        Qt::QueuedConnection);
}

void PacketDispatcher::deliverPending()
{
    const QPointer<PacketDispatcher> alive(this);
    while (alive) {
        std::optional<PacketMatcher::Event> event = m_matchers.next(now());
        if (!event)
            break;
        const auto found = m_packets.find(event->matcher);
        if (found == m_packets.end() || !found->second)
            continue;
        // The handler may delete the packet, this dispatcher or its port, or come back here
        // through a nested event loop: nothing of this frame is touched after the call.
        DataPacket* target = found->second;
        if (event->kind == PacketMatcher::Event::Kind::Packet)
            target->deliverPacket(event->data);
        else
            target->deliverTimeout();
    }
    if (alive)
        updateDeadlineTimer();
}

void PacketDispatcher::updateDeadlineTimer()
{
    const std::optional<qint64> deadline = m_matchers.deadline();
    if (!deadline) {
        m_deadlineTimer.stop();
        return;
    }
    m_deadlineTimer.start(int(std::max<qint64>(0, *deadline - now())));
}

qint64 PacketDispatcher::now() const
{
    return m_clock.elapsed();
}

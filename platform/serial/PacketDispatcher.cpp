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
    // Bytes read after a deadline that passed unseen may have come before it: they are taken as
    // in time, just before it.
    const qint64 time = now();
    const std::optional<qint64> deadline = m_matchers.deadline();
    const bool deadlineUnseen = deadline && m_lastLook < *deadline && time >= *deadline;
    m_lastLook = time;
    m_matchers.feed(bytes, deadlineUnseen ? *deadline - 1 : time);
    scheduleDelivery();
}

void PacketDispatcher::setUnreadBytes(std::function<qint64()> unreadBytes)
{
    m_unreadBytes = std::move(unreadBytes);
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
        std::optional<PacketMatcher::Event> event = m_matchers.next(judgedNow());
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
    // A deadline held back by unread bytes is looked at again once the port has read them.
    constexpr qint64 LookAgainMs = 5;
    const qint64 time = now();
    m_deadlineTimer.start(int(*deadline > time ? *deadline - time : LookAgainMs));
}

qint64 PacketDispatcher::judgedNow()
{
    // Past a deadline with bytes still waiting to be read, the time stands still just before it
    // until the port has read them; with nothing waiting, the port has been looked at.
    const qint64 time = now();
    const std::optional<qint64> deadline = m_matchers.deadline();
    if (!deadline || time < *deadline || m_lastLook >= *deadline)
        return time;
    if (m_unreadBytes && m_unreadBytes() > 0)
        return *deadline - 1;
    m_lastLook = time;
    return time;
}

qint64 PacketDispatcher::now() const
{
    return m_clock.elapsed();
}

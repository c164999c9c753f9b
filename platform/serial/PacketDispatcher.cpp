#include "platform/serial/PacketDispatcher.h"

#include "platform/serial/DataPacket.h"

#include <algorithm>

PacketDispatcher::PacketDispatcher(QObject* parent)
    : QObject(parent)
{
    clock.start();
    deadlineTimer.setSingleShot(true);
    // A coarse timer may fire several per cent early; the time-outs are short enough for that
    // to matter.
    deadlineTimer.setTimerType(Qt::PreciseTimer);
    connect(&deadlineTimer, &QTimer::timeout, this, &PacketDispatcher::deliverPending);
}

int PacketDispatcher::attach(DataPacket* packet)
{
    const int id = matchers.addMatcher();
    packets[id] = packet;
    return id;
}

void PacketDispatcher::detach(int id)
{
    matchers.removeMatcher(id);
    packets.erase(id);
}

PacketMatcher& PacketDispatcher::matcher()
{
    return matchers;
}

void PacketDispatcher::portOpened()
{
    matchers.open();
}

void PacketDispatcher::portClosed()
{
    matchers.close();
    deadlineTimer.stop();
}

void PacketDispatcher::receive(const QByteArray& bytes)
{
    matchers.feed(bytes, now());
    scheduleDelivery();
}

void PacketDispatcher::scheduleDelivery()
{
    if (deliveryScheduled)
        return;
    deliveryScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            deliveryScheduled = false;
            deliverPending();
        },
        Qt::QueuedConnection);
}

void PacketDispatcher::deliverPending()
{
    const QPointer<PacketDispatcher> alive(this);
    while (alive) {
        std::optional<PacketMatcher::Event> event = matchers.next(now());
        if (!event)
            break;
        const auto found = packets.find(event->matcher);
        if (found == packets.end() || !found->second)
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
    const std::optional<qint64> deadline = matchers.deadline();
    if (!deadline) {
        deadlineTimer.stop();
        return;
    }
    deadlineTimer.start(int(std::max<qint64>(0, *deadline - now())));
}

qint64 PacketDispatcher::now() const
{
    return clock.elapsed();
}

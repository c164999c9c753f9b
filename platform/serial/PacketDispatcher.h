// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/serial/PacketMatcher.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

class DataPacket;

// Runs the packet matchers of one port on the GUI thread: stamps the bytes the port read with
// the time, hands each packet and time-out to its DataPacket, and wakes up for a time-out when
// no further bytes come.
//
// Events are delivered from the event loop, never from inside the port's read notification: a
// handler may then run a nested event loop and still receive the bytes that arrive meanwhile.
// Handlers may also close the port, switch matchers, or delete a DataPacket; the events are
// pulled one at a time, so every event is delivered once and in the order of the bytes.
class PacketDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit PacketDispatcher(QObject* parent = nullptr);

    int attach(DataPacket* packet);
    void detach(int id);
    PacketMatcher& matcher();

    void portOpened();
    void portClosed();
    void receive(const QByteArray& bytes);
    // How many bytes the port holds that have not been read yet (its buffers and the driver's).
    void setUnreadBytes(std::function<qint64()> unreadBytes);

private:
    void scheduleDelivery();
    void deliverPending();
    void updateDeadlineTimer();
    qint64 now() const;
    qint64 judgedNow();

    PacketMatcher m_matchers;
    std::map<int, QPointer<DataPacket>> m_packets;
    QElapsedTimer m_clock;
    QTimer m_deadlineTimer;
    bool m_deliveryScheduled = false;
    std::function<qint64()> m_unreadBytes;
    // When the port was last read or found with nothing to read. A frame's deadline counts only
    // once the port has been looked at after it: while the program is held up elsewhere, the rest
    // of a frame may be waiting unread.
    qint64 m_lastLook = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// What the virtual receiver puts on the line of its own: replies, acknowledgements and
// broadcasts, none while it is silent. The commands and the memory side both answer through it.
#include "tools/virtual-r7000/VirtualR7000.h"

using namespace virtualr7000;

void VirtualR7000::acknowledge(quint8 controller, bool done)
{
    if (m_ack)
        send(buildFrame(controller, m_address, done ? Ok : NotGood));
}

void VirtualR7000::reply(quint8 controller, quint8 command, QByteArrayView data)
{
    send(buildFrame(controller, m_address, command, data));
}

void VirtualR7000::broadcast(quint8 command, QByteArrayView data)
{
    send(buildFrame(BroadcastAddress, m_address, command, data));
}

void VirtualR7000::send(const QByteArray& frame)
{
    if (m_silent)
        return;
    emit frameSent(frame);
    emit transmitted(frame);
}

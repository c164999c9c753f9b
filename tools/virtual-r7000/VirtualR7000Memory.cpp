// SPDX-License-Identifier: GPL-3.0-or-later
// The memory side of the virtual receiver: VFO and memory mode, channel selection, memory write
// and clear, and reads answered from whatever the display shows.
#include "tools/virtual-r7000/VirtualR7000.h"

using namespace virtualr7000;

bool VirtualR7000::recall(int channel)
{
    if (!m_memory.select(channel))
        return false;
    m_memory.setMemoryMode(true);
    broadcastDisplay();
    return true;
}

void VirtualR7000::showVfo()
{
    m_memory.setMemoryMode(false);
    broadcastDisplay();
}

void VirtualR7000::broadcastDisplay()
{
    if (!m_memory.memoryMode()) {
        broadcast(command::FrequencyBroadcast, encodeFrequency(m_frequency));
        broadcast(command::ModeBroadcast, encodeMode(m_mode));
        return;
    }
    if (const std::optional<MemoryBank::Channel> shown = m_memory.channel(m_memory.selected())) {
        broadcast(command::FrequencyBroadcast, encodeFrequency(shown->frequency));
        broadcast(command::ModeBroadcast, encodeMode(shown->mode));
    }
}

void VirtualR7000::executeMemory(const Frame& frame)
{
    switch (frame.command) {
    case command::VfoMode:
        // Later radios take a VFO code after the command; Hamlib sends 00 (VFO A) for this one.
        if (frame.data.isEmpty() || frame.data == QByteArrayView("\x00", 1)) {
            m_memory.setMemoryMode(false);
            acknowledge(frame.from, true);
        } else {
            acknowledge(frame.from, false);
        }
        break;
    case command::MemoryMode:
        if (frame.data.isEmpty()) {
            m_memory.setMemoryMode(true);
            acknowledge(frame.from, true);
        } else if (const std::optional<int> channel = MemoryBank::decodeChannel(frame.data)) {
            m_memory.select(*channel);
            // The radio obeyed; then the line is gone, and with it any acknowledgement.
            if (m_memory.takeHangUp(*channel))
                emit hangUpRequested();
            else
                acknowledge(frame.from, true);
        } else {
            acknowledge(frame.from, false);
        }
        break;
    case command::MemoryWrite:
        if (frame.data.isEmpty())
            m_memory.store(m_memory.selected(), {m_frequency, m_mode});
        acknowledge(frame.from, frame.data.isEmpty());
        break;
    case command::MemoryClear:
        if (frame.data.isEmpty())
            m_memory.clear(m_memory.selected());
        acknowledge(frame.from, frame.data.isEmpty());
        break;
    default:
        acknowledge(frame.from, false);
        break;
    }
}

void VirtualR7000::answerRead(quint8 controller, quint8 command)
{
    const bool frequency = command == command::ReadFrequency;
    if (!m_memory.memoryMode()) {
        reply(controller, command, frequency ? encodeFrequency(m_frequency) : encodeMode(m_mode));
        return;
    }
    const int number = m_memory.selected();
    if (m_memory.takeMute(number))
        return;
    if (const std::optional<MemoryBank::Channel> shown = m_memory.channel(number)) {
        reply(controller, command, frequency ? encodeFrequency(shown->frequency) : encodeMode(shown->mode));
        return;
    }
    switch (m_memory.blankAnswer()) {
    case MemoryBank::BlankAnswer::None:
        break;
    case MemoryBank::BlankAnswer::NotGood:
        // Said whether or not set commands are acknowledged: it is the answer to a read.
        send(buildFrame(controller, m_address, NotGood));
        break;
    case MemoryBank::BlankAnswer::Empty:
        reply(controller, command, {});
        break;
    }
}

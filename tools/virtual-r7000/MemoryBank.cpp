// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/MemoryBank.h"

namespace virtualr7000 {

// Holds the channel contents and the one-shot faults. Each method that stores, clears, selects or
// arms checks isChannel first, so a number outside 1 to 99 changes nothing.
std::optional<int> MemoryBank::decodeChannel(QByteArrayView data)
{
    if (data.size() != 1)
        return std::nullopt;
    const int high = quint8(data[0]) >> 4;
    const int low = quint8(data[0]) & 0x0F;
    // 0x42 gives channel 42; 0x1A fails on its low digit, and 0x00 has valid digits but is no
    // channel.
    if (high > 9 || low > 9 || !isChannel(high * 10 + low))
        return std::nullopt;
    return high * 10 + low;
}

QByteArray MemoryBank::encodeChannel(int number)
{
    Q_ASSERT(isChannel(number));
    // One digit goes in each half of the byte: 42 becomes 0x42.
    return QByteArray(1, char((number / 10) << 4 | number % 10));
}

bool MemoryBank::select(int number)
{
    if (!isChannel(number))
        return false;
    m_selected = number;
    return true;
}

std::optional<MemoryBank::Channel> MemoryBank::channel(int number) const
{
    return isChannel(number) ? m_channels[indexOf(number)] : std::nullopt;
}

void MemoryBank::store(int number, Channel channel)
{
    if (isChannel(number))
        m_channels[indexOf(number)] = channel;
}

void MemoryBank::clear(int number)
{
    if (isChannel(number))
        m_channels[indexOf(number)].reset();
}

void MemoryBank::muteOnce(int number)
{
    if (isChannel(number))
        m_muted.insert(number);
}

bool MemoryBank::takeMute(int number)
{
    // Removal reports whether the number was there, so asking also disarms the fault.
    return m_muted.remove(number);
}

void MemoryBank::hangUpOnce(int number)
{
    if (isChannel(number))
        m_hangUps.insert(number);
}

bool MemoryBank::takeHangUp(int number)
{
    return m_hangUps.remove(number);
}

} // namespace virtualr7000

// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SampleHistory.h"

#include <algorithm>

SampleHistory::SampleHistory(qsizetype capacity)
    : m_ring(std::max<qsizetype>(capacity, 1))
{
}

// Every captured block passes through here: two copies at most, not a step per sample.
void SampleHistory::append(const qint16* samples, qsizetype count)
{
    const qsizetype capacity = m_ring.size();
    m_size = std::min(capacity, m_size + count);
    m_end += count;
    if (count > capacity) {
        samples += count - capacity;
        count = capacity;
    }
    qint16* ring = m_ring.data();
    const qsizetype toTheEnd = std::min(count, capacity - m_next);
    std::copy_n(samples, toTheEnd, ring + m_next);
    std::copy_n(samples + toTheEnd, count - toTheEnd, ring);
    m_next = (m_next + count) % capacity;
}

QList<qint16> SampleHistory::since(qint64 from) const
{
    const qint64 first = std::max(from, begin());
    const qsizetype count = qsizetype(std::max<qint64>(0, m_end - first));
    const qsizetype capacity = m_ring.size();
    QList<qint16> samples;
    samples.reserve(count);
    qsizetype index = (m_next - count + capacity) % capacity;
    for (qsizetype i = 0; i < count; ++i) {
        samples.append(m_ring[index]);
        index = (index + 1) % capacity;
    }
    return samples;
}

void SampleHistory::clear()
{
    m_next = 0;
    m_size = 0;
}

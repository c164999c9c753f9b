// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SampleHistory.h"

#include <algorithm>

SampleHistory::SampleHistory(qsizetype capacity)
    : m_ring(std::max<qsizetype>(capacity, 1))
{
}

void SampleHistory::append(const qint16* samples, qsizetype count)
{
    const qsizetype capacity = m_ring.size();
    for (qsizetype i = 0; i < count; ++i) {
        m_ring[m_next] = samples[i];
        m_next = (m_next + 1) % capacity;
    }
    m_size = std::min(capacity, m_size + count);
    m_end += count;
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

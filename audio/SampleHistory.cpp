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
    QList<qint16> samples;
    copy(from, m_end, &samples);
    return samples;
}

// In two copies at most, as append: the owner's thread takes what was captured this way.
void SampleHistory::copy(qint64 from, qint64 to, QList<qint16>* into) const
{
    const qint64 first = std::max(from, begin());
    const qint64 last = std::min(to, m_end);
    if (last <= first)
        return;
    const qsizetype count = qsizetype(last - first);
    const qsizetype capacity = m_ring.size();
    const qsizetype start = qsizetype((m_next - (m_end - first) % capacity + capacity) % capacity);
    const qsizetype toTheEnd = std::min(count, capacity - start);
    const qsizetype at = into->size();
    into->resize(at + count);
    qint16* out = into->data() + at;
    std::copy_n(m_ring.constData() + start, toTheEnd, out);
    std::copy_n(m_ring.constData(), count - toTheEnd, out + toTheEnd);
}

void SampleHistory::clear()
{
    m_next = 0;
    m_size = 0;
}

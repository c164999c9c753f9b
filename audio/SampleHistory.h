// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>

// The latest samples captured, by their position in the whole capture (the count of samples
// taken before them), so that a recording can begin a fixed time before the moment the squelch
// opened.
class SampleHistory
{
public:
    explicit SampleHistory(qsizetype capacity);

    void append(const qint16* samples, qsizetype count);
    // The position after the latest sample.
    qint64 end() const { return m_end; }
    // The oldest position still held.
    qint64 begin() const { return m_end - m_size; }
    // The samples from position from (or the oldest held, if later) to the end.
    QList<qint16> since(qint64 from) const;
    // The samples from position from (or the oldest held) up to position to (or the end),
    // appended to into.
    void copy(qint64 from, qint64 to, QList<qint16>* into) const;
    void clear();

private:
    QList<qint16> m_ring;
    qsizetype m_next = 0;
    qsizetype m_size = 0;
    qint64 m_end = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/FrameAssembler.h"

#include "tools/virtual-r7000/CivCodec.h"

namespace virtualr7000 {

// Rebuilds frames by counting preamble bytes and collecting what follows in m_frame. Both members
// outlive the call, so a frame may arrive in pieces; an empty m_frame means none has begun.
QList<QByteArray> FrameAssembler::feed(QByteArrayView bytes)
{
    QList<QByteArray> frames;
    for (const char c : bytes) {
        const quint8 byte = quint8(c);
        if (byte == Preamble) {
            // A preamble inside a frame means the sender started over.
            if (!m_frame.isEmpty()) {
                m_frame.clear();
                // The count restarts so that this FE is the first of the new preamble.
                m_preambleBytes = 0;
            }
            ++m_preambleBytes;
            continue;
        }
        if (m_frame.isEmpty()) {
            // A single FE before another byte is no preamble.
            if (m_preambleBytes < 2) {
                m_preambleBytes = 0;
                continue;
            }
            m_frame.append(char(Preamble)).append(char(Preamble));
        }
        if (byte == Jammer) {
            reset();
            continue;
        }
        m_frame.append(c);
        if (byte == EndOfFrame) {
            frames.append(m_frame);
            reset();
        } else if (m_frame.size() >= MaxFrameLength) {
            // Checked after the end byte, so a frame of exactly 32 bytes including FD still
            // passes.
            reset();
        }
    }
    return frames;
}

void FrameAssembler::reset()
{
    m_frame.clear();
    m_preambleBytes = 0;
}

} // namespace virtualr7000

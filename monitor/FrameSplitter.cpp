// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/FrameSplitter.h"

#include "link/CivFrame.h"

#include <utility>

QList<FrameSplitter::Piece> FrameSplitter::feed(QByteArrayView bytes, qint64 atNs)
{
    for (const char byte : bytes)
        take(byte, atNs);
    return std::exchange(m_out, {});
}

QList<FrameSplitter::Piece> FrameSplitter::flush()
{
    emitCollision();
    if (!m_frame.isEmpty())
        frameToNoise(m_frameAtNs);
    emitNoise();
    return std::exchange(m_out, {});
}

bool FrameSplitter::holdsBytes() const
{
    return !m_frame.isEmpty() || !m_noise.isEmpty() || !m_collision.isEmpty();
}

void FrameSplitter::reset()
{
    m_frame.clear();
    m_noise.clear();
    m_collision.clear();
    m_out.clear();
}

void FrameSplitter::take(char byte, qint64 atNs)
{
    // A jammed bus repeats FC: the whole burst is one collision.
    if (!m_collision.isEmpty()) {
        if (byte == CivFrame::Collision) {
            m_collision += byte;
            m_collisionAtNs = atNs;
            return;
        }
        emitCollision();
    }
    if (!m_frame.isEmpty()) {
        takeInFrame(byte, atNs);
        return;
    }
    if (byte == CivFrame::Preamble) {
        m_frame += byte;
        m_frameAtNs = atNs;
    } else if (byte == CivFrame::Collision) {
        emitNoise();
        m_collision += byte;
        m_collisionAtNs = atNs;
    } else {
        addNoise(QByteArrayView(&byte, 1), atNs);
    }
}

void FrameSplitter::takeInFrame(char byte, qint64 atNs)
{
    // A frame grows past one byte only through a second FE, so two bytes are its preamble.
    const bool preambleOnly = m_frame.size() <= 2;
    switch (byte) {
    case CivFrame::EndOfFrame:
        m_frame += byte;
        m_frameAtNs = atNs;
        if (m_frame.size() < ShortestFrame) {
            frameToNoise(atNs);
            return;
        }
        emitNoise();
        m_out.append({Piece::Kind::Frame, std::exchange(m_frame, {}), atNs});
        return;
    case CivFrame::Collision:
        // The sender gave up this frame: what it got out belongs to the collision.
        emitNoise();
        m_collision = std::exchange(m_frame, {}) + byte;
        m_collisionAtNs = atNs;
        return;
    case CivFrame::Preamble:
        if (m_frame.size() == 1) {
            m_frame += byte;
        } else if (preambleOnly) {
            // A third FE: the frame starts at the last two, the first is left over.
            addNoise(QByteArrayView("\xFE", 1), m_frameAtNs);
        } else {
            // A new frame began before this one ended.
            frameToNoise(m_frameAtNs);
            m_frame += byte;
        }
        m_frameAtNs = atNs;
        return;
    default:
        if (m_frame.size() == 1) {
            // A lone FE starts nothing.
            frameToNoise(m_frameAtNs);
            addNoise(QByteArrayView(&byte, 1), atNs);
            return;
        }
        m_frame += byte;
        m_frameAtNs = atNs;
        if (m_frame.size() >= LongestFrame)
            frameToNoise(atNs);
        return;
    }
}

void FrameSplitter::addNoise(QByteArrayView bytes, qint64 atNs)
{
    for (const char byte : bytes) {
        m_noise += byte;
        m_noiseAtNs = atNs;
        if (m_noise.size() >= LongestNoiseRun)
            emitNoise();
    }
}

void FrameSplitter::frameToNoise(qint64 atNs)
{
    addNoise(std::exchange(m_frame, {}), atNs);
}

void FrameSplitter::emitNoise()
{
    if (!m_noise.isEmpty())
        m_out.append({Piece::Kind::Noise, std::exchange(m_noise, {}), m_noiseAtNs});
}

void FrameSplitter::emitCollision()
{
    if (!m_collision.isEmpty())
        m_out.append({Piece::Kind::Collision, std::exchange(m_collision, {}), m_collisionAtNs});
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/PacedBus.h"

#include "tools/virtual-r7000/VirtualR7000.h"

#include <utility>

namespace virtualr7000 {

namespace {

constexpr char FrameStart = '\xFE';

} // namespace

PacedBus::PacedBus(VirtualR7000& radio, int baud, PacedLine::Sink toController, QObject* parent)
    : QObject(parent),
      m_radio(radio),
      m_sink(std::move(toController)),
      m_toRadio(baud, [this](QByteArrayView bytes) { reachRadio(bytes); }),
      m_toController(baud,
                     [this](QByteArrayView bytes) {
                         m_sentOut += bytes.size();
                         m_sink(bytes);
                     })
{
    // The radio announces each frame of its own just before it puts it on the line.
    connect(&m_radio, &VirtualR7000::frameSent, this, [this](const QByteArray& frame) { m_ownFrame = frame; });
    connect(&m_radio, &VirtualR7000::transmitted, this, &PacedBus::toController);
}

void PacedBus::fromController(QByteArrayView bytes)
{
    m_toRadio.send(bytes);
}

void PacedBus::toController(const QByteArray& bytes)
{
    if (m_ownFrame.isEmpty() || bytes != m_ownFrame) {
        queueOut(bytes);
        return;
    }
    m_ownFrame.clear();
    // Like a radio on a one-wire bus, it begins a frame of its own only once the line is free of
    // the controller's bytes.
    m_waitingFrames.append(bytes);
    sendWaitingFrames();
}

void PacedBus::sendWaitingFrames()
{
    if (!m_toRadio.idle())
        return;
    for (const QByteArray& frame : std::exchange(m_waitingFrames, {})) {
        queueOut(frame);
        m_ownFrameEnd = m_queuedOut;
    }
}

void PacedBus::queueOut(const QByteArray& bytes)
{
    m_queuedOut += bytes.size();
    m_toController.send(bytes);
}

void PacedBus::reachRadio(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        // The first byte of a preamble begins a frame.
        if (byte == FrameStart && m_lastIn != FrameStart && m_sentOut < m_ownFrameEnd)
            ++m_collisions;
        m_lastIn = byte;
    }
    m_radio.receive(bytes);
    sendWaitingFrames();
}

} // namespace virtualr7000

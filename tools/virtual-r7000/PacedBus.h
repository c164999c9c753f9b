// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/virtual-r7000/PacedLine.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QObject>

class VirtualR7000;

namespace virtualr7000 {

// The bus between a controller and the radio, paced both ways at one baud rate: the
// controller's bytes reach the radio, and everything the radio's side puts on the line (the
// echo, replies, broadcasts) reaches the controller, no faster than the line carries them.
//
// The radio holds a frame of its own (a reply, a broadcast) until the controller's bytes have
// passed, as a radio on a one-wire bus waits for a free line. The bus counts collisions: a
// controller's frame that begins reaching the radio while a frame of the radio's own is waiting
// or on its way out. On a real bus both would be garbled.
class PacedBus : public QObject
{
    Q_OBJECT

public:
    PacedBus(VirtualR7000& radio, int baud, PacedLine::Sink toController, QObject* parent = nullptr);

    // Bytes the controller wrote, in any split.
    void fromController(QByteArrayView bytes);
    int collisions() const { return m_collisions; }

private:
    void reachRadio(QByteArrayView bytes);
    void toController(const QByteArray& bytes);
    void sendWaitingFrames();
    void queueOut(const QByteArray& bytes);

    VirtualR7000& m_radio;
    PacedLine::Sink m_sink;
    PacedLine m_toRadio;
    PacedLine m_toController;
    // Counts of bytes the radio's side queued and sent, and where its latest own frame ends.
    qint64 m_queuedOut = 0;
    qint64 m_sentOut = 0;
    qint64 m_ownFrameEnd = 0;
    QByteArray m_ownFrame; // announced by the radio, about to be queued
    QByteArrayList m_waitingFrames; // the radio's own, held while the controller sends
    char m_lastIn = '\xFD';
    int m_collisions = 0;
};

} // namespace virtualr7000

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace virtualr7000 {

// Picks whole CI-V frames out of the bytes heard on the bus, however they are split. Like the
// receiver's own bus interface it throws away whatever does not belong to a frame: bytes before a
// preamble, a frame cut short by a new preamble or by the collision byte FC, and frames longer
// than any the receiver knows (so noise cannot make it buffer without bound).
class FrameAssembler
{
public:
    static constexpr int MaxFrameLength = 32;

    // Returns the frames completed by these bytes, each as FE FE ... FD with a single
    // two-byte preamble however many FE bytes led it.
    QList<QByteArray> feed(QByteArrayView bytes);

    // Forgets a frame in progress, as after a framing error on the line.
    void reset();

private:
    QByteArray m_frame;
    int m_preambleBytes = 0;
};

} // namespace virtualr7000

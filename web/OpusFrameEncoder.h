// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

struct OpusEncoder;

// 20 ms frames of 48 kHz mono made into Opus packets for the page, tuned for a receiver's voice
// and noise: a modest bit rate, and no look-ahead beyond the codec's own.
class OpusFrameEncoder
{
public:
    static constexpr int BitRate = 32000;
    // Enough for any packet at the bit rate above, with room to spare.
    static constexpr int MaxPacketBytes = 1500;

    OpusFrameEncoder();
    ~OpusFrameEncoder();
    OpusFrameEncoder(const OpusFrameEncoder&) = delete;
    OpusFrameEncoder& operator=(const OpusFrameEncoder&) = delete;

    bool isValid() const { return m_encoder != nullptr; }
    QString error() const { return m_error; }
    // One frame of AudioFrame::CaptureSamples samples, appended to packet; false when libopus
    // refused it (packet is then unchanged).
    bool encode(const qint16* samples, QByteArray& packet);

private:
    OpusEncoder* m_encoder = nullptr;
    QString m_error;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/OpusFrameEncoder.h"

#include "web/AudioFrame.h"

#include <opus.h>

// Holds one libopus encoder from construction to destruction; when it cannot be created the
// pointer stays null, encode returns false and error() has the reason.
OpusFrameEncoder::OpusFrameEncoder()
{
    int status = OPUS_OK;
    m_encoder = opus_encoder_create(AudioFrame::CaptureRate, 1, OPUS_APPLICATION_AUDIO, &status);
    if (status != OPUS_OK) {
        m_error = QString::fromUtf8(opus_strerror(status));
        m_encoder = nullptr;
        return;
    }
    opus_encoder_ctl(m_encoder, OPUS_SET_BITRATE(BitRate));
    // A middling effort: twenty listeners share one encoder, and the radio's audio is no music.
    opus_encoder_ctl(m_encoder, OPUS_SET_COMPLEXITY(5));
    opus_encoder_ctl(m_encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
}

OpusFrameEncoder::~OpusFrameEncoder()
{
    if (m_encoder)
        opus_encoder_destroy(m_encoder);
}

bool OpusFrameEncoder::encode(const qint16* samples, QByteArray& packet)
{
    if (!m_encoder)
        return false;
    // The packet is written in place behind what the caller already has there: 8 bytes grow to
    // 1508 for the call, and an 80-byte packet then leaves 88.
    const qsizetype start = packet.size();
    packet.resize(start + MaxPacketBytes);
    const opus_int32 length = opus_encode(m_encoder, samples, AudioFrame::CaptureSamples,
                                          reinterpret_cast<unsigned char*>(packet.data() + start), MaxPacketBytes);
    // A negative length is a libopus error code, so the added room is taken off again.
    if (length < 0) {
        packet.resize(start);
        m_error = QString::fromUtf8(opus_strerror(length));
        return false;
    }
    packet.resize(start + length);
    return true;
}

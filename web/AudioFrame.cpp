// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/AudioFrame.h"

#include <QtEndian>

namespace AudioFrame {

namespace {

// Turns a format and a sequence number into the eight bytes in front of a frame, and such bytes
// back into a Header. Both directions share the codes below and sampleRate, which is what tells
// the two PCM formats apart, since they have the same code and the same name.
constexpr char OpusCode = 1;
constexpr char PcmCode = 2;

} // namespace

int sampleRate(Format format)
{
    switch (format) {
    case Format::Opus:
        return CaptureRate;
    case Format::Pcm16k:
        return 16000;
    case Format::Pcm8k:
        return 8000;
    }
    return CaptureRate;
}

QString name(Format format)
{
    return format == Format::Opus ? QStringLiteral("opus") : QStringLiteral("pcm");
}

std::optional<Format> lower(Format format)
{
    if (format == Format::Pcm16k)
        return Format::Pcm8k;
    return std::nullopt;
}

QByteArray header(Format format, quint32 sequence)
{
    QByteArray bytes(HeaderBytes, '\0');
    bytes[0] = format == Format::Opus ? OpusCode : PcmCode;
    // 16000 Hz is written as 160; every rate here divides by 100 exactly, so readHeader gets it
    // back whole.
    qToBigEndian(quint16(sampleRate(format) / 100), bytes.data() + 2);
    qToBigEndian(sequence, bytes.data() + 4);
    return bytes;
}

std::optional<Header> readHeader(QByteArrayView frame)
{
    // The size is tested first so that the reads below stay inside the frame.
    if (frame.size() < HeaderBytes || frame[1] != 0)
        return std::nullopt;
    Header header;
    header.sampleRate = qFromBigEndian<quint16>(frame.data() + 2) * 100;
    header.sequence = qFromBigEndian<quint32>(frame.data() + 4);
    if (frame[0] == OpusCode && header.sampleRate == CaptureRate) {
        header.format = Format::Opus;
        return header;
    }
    if (frame[0] != PcmCode)
        return std::nullopt;
    // The rate must be one of the PCM rates: code 2 with 48000 Hz is refused.
    for (Format format : {Format::Pcm16k, Format::Pcm8k}) {
        if (sampleRate(format) == header.sampleRate) {
            header.format = format;
            return header;
        }
    }
    return std::nullopt;
}

} // namespace AudioFrame

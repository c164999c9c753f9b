// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The radio's sound as the page receives it: one binary WebSocket message per 20 ms of sound, an
// eight-byte header, then the sound itself.
//
//   byte 0     format: 1 Opus, 2 16-bit PCM (little-endian, mono)
//   byte 1     0, kept for later
//   bytes 2-3  sample rate in hundreds of hertz, big-endian (480 for 48 kHz)
//   bytes 4-7  sequence number, big-endian: counts frames from the capture's start, so a gap
//              says what was lost
//   bytes 8-   an Opus packet, or the samples
//
// Eight bytes keep the samples of a PCM frame aligned for the page's Int16Array.
namespace AudioFrame {
inline constexpr int HeaderBytes = 8;
inline constexpr int FrameMs = 20;
inline constexpr int CaptureRate = 48000;
inline constexpr int CaptureSamples = CaptureRate * FrameMs / 1000;

// What a browser listens to. Opus carries the whole band in a few kilobytes a second; PCM is for
// browsers that cannot decode Opus, at a lower rate for one that cannot keep up.
enum class Format {
    Opus,
    Pcm16k,
    Pcm8k,
};
inline constexpr Format AllFormats[] = {Format::Opus, Format::Pcm16k, Format::Pcm8k};

int sampleRate(Format format);
// "opus" or "pcm", as the page asks for it.
QString name(Format format);
// The same sound at a lower rate, for a browser falling behind; none below the lowest.
std::optional<Format> lower(Format format);

QByteArray header(Format format, quint32 sequence);

struct Header
{
    Format format = Format::Opus;
    int sampleRate = 0;
    quint32 sequence = 0;
};
// A frame's header read back (what a client makes of it); nullopt when it is no frame of ours.
std::optional<Header> readHeader(QByteArrayView frame);
} // namespace AudioFrame

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

// The receiver's own encoding of CI-V frames. It is written independently of the program's link
// library on purpose: as a test peer it must not share the codec it is meant to check.
namespace virtualr7000 {

inline constexpr quint8 Preamble = 0xFE;
inline constexpr quint8 EndOfFrame = 0xFD;
// Sent by a station that detected a collision on the bus; the frame in progress is void.
inline constexpr quint8 Jammer = 0xFC;
inline constexpr quint8 Ok = 0xFB;
inline constexpr quint8 NotGood = 0xFA;
inline constexpr quint8 BroadcastAddress = 0x00;

namespace command {
inline constexpr quint8 FrequencyBroadcast = 0x00;
inline constexpr quint8 ModeBroadcast = 0x01;
inline constexpr quint8 ReadFrequency = 0x03;
inline constexpr quint8 ReadMode = 0x04;
inline constexpr quint8 SetFrequency = 0x05;
inline constexpr quint8 SetMode = 0x06;
inline constexpr quint8 VfoMode = 0x07;
// Without data: memory mode. With one channel byte: select that channel.
inline constexpr quint8 MemoryMode = 0x08;
// The VFO's frequency and mode into the selected channel.
inline constexpr quint8 MemoryWrite = 0x09;
// Blanks the selected channel.
inline constexpr quint8 MemoryClear = 0x0B;
} // namespace command

enum class Mode {
    AM,
    FMW,
    FMN,
    SSB
};

// One frame without its preamble and end byte.
struct Frame
{
    quint8 to = 0;
    quint8 from = 0;
    quint8 command = 0;
    QByteArray data;
};

QByteArray buildFrame(quint8 to, quint8 from, quint8 command, QByteArrayView data = {});

// Splits a whole frame (FE FE to FD) into its fields; nullopt when it is too short to hold the
// two addresses and a command.
std::optional<Frame> parseFrame(QByteArrayView frame);

// Five packed-decimal bytes, least significant first: 1 Hz/10 Hz, 100 Hz/1 kHz, ... 100 MHz/1 GHz.
// hz must lie in 0 .. 9,999,999,999.
QByteArray encodeFrequency(qint64 hz);

// The inverse of encodeFrequency; nullopt unless data is five bytes of decimal digits.
std::optional<qint64> decodeFrequency(QByteArrayView data);

QByteArray encodeMode(Mode mode);
std::optional<Mode> decodeMode(QByteArrayView data);

QString modeName(Mode mode);
std::optional<Mode> modeFromName(const QString& name);

// "FE FE 08 01 03 FD": how frames appear in logs and test messages.
QString hexBytes(QByteArrayView bytes);

} // namespace virtualr7000

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// CI-V frames as the receiver speaks them: FE FE, receiving address, sending address, command,
// data, FD. Pure functions, so every byte on the wire can be checked without a port.
namespace CivFrame {

inline constexpr char Preamble = char(0xFE);
inline constexpr char EndOfFrame = char(0xFD);
// Sent in place of the rest of a frame when two senders collide on the one-wire bus.
inline constexpr char Collision = char(0xFC);
inline constexpr quint8 ControllerAddress = 0x01;
inline constexpr quint8 ReceiverAddress = 0x08; // the set-frequency frame and every reply matcher use it
inline constexpr quint8 BroadcastAddress = 0x00;

enum Command : quint8 {
    FrequencyBroadcast = 0x00,
    ModeBroadcast = 0x01,
    ReadFrequency = 0x03,
    ReadMode = 0x04,
    SetFrequency = 0x05,
    SetMode = 0x06,
    VfoMode = 0x07,
    // With no data: memory mode; with one BCD byte: select that memory channel.
    MemoryMode = 0x08,
    MemoryWrite = 0x09,
    MemoryClear = 0x0B,
    // The acknowledgements some radios on the bus send after a command: done, and refused.
    Acknowledged = 0xFB,
    Refused = 0xFA,
};

inline constexpr int FirstChannel = 1;
inline constexpr int LastChannel = 99;

// FE FE to from command data FD: the one place where a whole frame is put together.
QByteArray frame(quint8 toAddress, quint8 fromAddress, Command command, QByteArrayView data = {});

// FE FE r 01 command data FD: a frame from this program to radio address r.
QByteArray toRadio(quint8 radioAddress, Command command, QByteArrayView data = {});

// FE FE r 01: the head of the frames sent to radio address r.
QByteArray head(quint8 radioAddress);

// FE FE to 08 command: how a frame from the receiver to address to begins, up to its data.
QByteArray fromReceiver(quint8 toAddress, Command command);

// FE FE r 01 03 FD.
QByteArray readFrequency(quint8 radioAddress);

// FE FE r 01 04 FD.
QByteArray readMode(quint8 radioAddress);

// FE FE r 01 08 nn FD: memory channel n (FirstChannel to LastChannel) as one BCD byte.
QByteArray selectChannel(quint8 radioAddress, int channel);

// FE FE 08 01 05 00 f2 f3 f4 f5 FD from a count of 100 Hz units. The count is written in decimal
// (one "0" in front below 1,000,000) and its first seven characters become the seven digits
// from 100 MHz down to 100 Hz. Throws ConversionError when one of them is not a digit (a
// negative count) or there are fewer than seven (a count below 100,000).
QByteArray setFrequency(qint32 units);

// How a mode is set: the data after command 06, the mode the receiver ends up in and the mode
// selector's item for it. CW, LSB and USB are sent as SSB; power-off has no frame.
struct ModeSetting
{
    QByteArray data;
    TReceiverMode mode;
    int selectorItem;
};
std::optional<ModeSetting> modeSetting(TReceiverMode mode);

// FE FE r 01 06 data FD for a mode setting.
QByteArray setMode(quint8 radioAddress, const ModeSetting& setting);

// The data part of a frequency report (packed decimal, least significant byte first; the first
// byte, 10 Hz and 1 Hz, is ignored) in hertz. Nibbles above 9 count at their value, as the
// receiver's own firmware would read them. Reports of 2,147,483,648 Hz or more give nothing.
std::optional<qint32> decodeFrequency(QByteArrayView data);

// The data part of a mode report: 02 AM, 05 FMW, 05 02 FMN, 05 00 SSB; anything else nothing.
std::optional<TReceiverMode> decodeMode(QByteArrayView data);

} // namespace CivFrame

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/CivFrame.h"

#include "platform/application/Errors.h"

#include <limits>

namespace CivFrame {

// Builds the frames sent to the radio and decodes the data parts of its reports. The request
// builders go through toRadio() to frame(), which adds preamble and end byte; head() and
// fromReceiver() leave a frame open for callers to match or extend.
QByteArray frame(quint8 toAddress, quint8 fromAddress, Command command, QByteArrayView data)
{
    // The length is passed explicitly because an address or command of 00 is a real byte here, not
    // a terminator.
    const char start[] = {Preamble, Preamble, char(toAddress), char(fromAddress), char(command)};
    QByteArray bytes(start, sizeof start);
    bytes += data;
    bytes += EndOfFrame;
    return bytes;
}

QByteArray toRadio(quint8 radioAddress, Command command, QByteArrayView data)
{
    return frame(radioAddress, ControllerAddress, command, data);
}

QByteArray head(quint8 radioAddress)
{
    const char bytes[] = {Preamble, Preamble, char(radioAddress), char(ControllerAddress)};
    return QByteArray(bytes, sizeof bytes);
}

QByteArray fromReceiver(quint8 toAddress, Command command)
{
    const char bytes[] = {Preamble, Preamble, char(toAddress), char(ReceiverAddress), char(command)};
    return QByteArray(bytes, sizeof bytes);
}

QByteArray readFrequency(quint8 radioAddress)
{
    return toRadio(radioAddress, ReadFrequency);
}

QByteArray readMode(quint8 radioAddress)
{
    return toRadio(radioAddress, ReadMode);
}

QByteArray selectChannel(quint8 radioAddress, int channel)
{
    if (channel < FirstChannel || channel > LastChannel)
        throw ConversionError(QStringLiteral("'%1' is not a memory channel").arg(channel));
    // Channel 47 becomes 4 * 16 + 7 = 0x47, one decimal digit per nibble.
    const char bcd = char((channel / 10) * 16 + channel % 10);
    return toRadio(radioAddress, MemoryMode, QByteArrayView(&bcd, 1));
}

QByteArray setFrequency(qint32 units)
{
    QString text = QString::number(units);
    if (units < 1000000)
        text.prepend(QLatin1Char('0'));

    int digits[7];
    // Past the end mid() gives an empty text, so a count that is too short throws here.
    for (int i = 0; i < 7; ++i)
        digits[i] = toInteger(text.mid(i, 1));

    // 1455000 (145.5 MHz) goes out as 00 00 50 45 01, lowest digits first.
    const char data[] = {
        0x00,
        char(digits[5] * 16 + digits[6]),
        char(digits[3] * 16 + digits[4]),
        char(digits[1] * 16 + digits[2]),
        char(digits[0]),
    };
    return toRadio(ReceiverAddress, SetFrequency, QByteArrayView(data, sizeof data));
}

std::optional<ModeSetting> modeSetting(TReceiverMode mode)
{
    switch (mode) {
    case rmAM:
        return ModeSetting{QByteArray("\x02", 1), rmAM, 0};
    case rmFMW:
        return ModeSetting{QByteArray("\x05", 1), rmFMW, 1};
    case rmFMN:
        return ModeSetting{QByteArray("\x05\x02", 2), rmFMN, 2};
    case rmSSB:
    case rmCW:
    case rmLSB:
    case rmUSB:
        // The length of 2 keeps the zero byte; without it only 05 would be sent, which sets FMW.
        return ModeSetting{QByteArray("\x05\x00", 2), rmSSB, 3};
    case rmPowerOff:
        break;
    }
    return std::nullopt;
}

QByteArray setMode(quint8 radioAddress, const ModeSetting& setting)
{
    return toRadio(radioAddress, SetMode, setting.data);
}

std::optional<qint32> decodeFrequency(QByteArrayView data)
{
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 hundreds = 0;
    // Runs from the most significant byte down: 00 00 50 45 01 grows through 1, 145 and 14550 to
    // 1455000. With one byte or none the loop is skipped and the result is 0 Hz.
    for (qsizetype i = data.size() - 1; i >= 1; --i) {
        const auto byte = quint8(data[i]);
        hundreds = hundreds * 100 + (byte >> 4) * 10 + (byte & 0x0F);
        // The sum only grows from here, so stopping early also keeps it from overflowing.
        if (hundreds * 100 >= limit)
            return std::nullopt;
    }
    return qint32(hundreds * 100);
}

std::optional<TReceiverMode> decodeMode(QByteArrayView data)
{
    if (data.isEmpty())
        return std::nullopt;
    int value = quint8(data[0]);
    // 05 02 becomes 5 * 10 + 2 = 52, which keeps it apart from a lone 05.
    if (data.size() == 2)
        value = value * 10 + quint8(data[1]);
    switch (value) {
    case 2:
        return rmAM;
    case 5:
        return rmFMW;
    case 52:
        return rmFMN;
    case 50:
        return rmSSB;
    default:
        return std::nullopt;
    }
}

} // namespace CivFrame

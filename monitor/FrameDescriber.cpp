// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/FrameDescriber.h"

#include "formats/ModeText.h"
#include "link/CivFrame.h"
#include "monitor/TrafficRow.h"

#include <optional>

namespace {

using namespace CivFrame;

// Both stand in the command's place in an answer from the radio. fromRadio() reads them as an
// answer only when no data follows.
constexpr quint8 Acknowledged = 0xFB;
constexpr quint8 Refused = 0xFA;

QString hexByte(quint8 byte)
{
    // Two digits with a leading zero, in capitals: 5 gives "05" and 251 gives "FB".
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// ", data 05 01" for a frame whose data is shown because it could not be read.
QString dataSuffix(QByteArrayView data)
{
    return data.isEmpty() ? QString() : QStringLiteral(", data ") + hexText(data);
}

QString withFrequency(const QString& what, QByteArrayView data)
{
    const auto hertz = decodeFrequency(data);
    // Fewer than two bytes are never shown as a frequency, whatever decodeFrequency() makes of
    // them; the bytes themselves are shown instead.
    if (data.size() < 2 || !hertz)
        return what + QStringLiteral(" without a frequency") + dataSuffix(data);
    return what + QLatin1Char(' ') + megahertzText(*hertz);
}

QString withMode(const QString& what, QByteArrayView data)
{
    const auto mode = decodeMode(data);
    if (!mode)
        return what + QStringLiteral(" of an unknown mode") + dataSuffix(data);
    return what + QLatin1Char(' ') + ModeText::words(*mode);
}

// "select channel 12" for memory mode's one BCD byte, nothing for other data.
std::optional<int> channelNumber(QByteArrayView data)
{
    if (data.size() != 1)
        return std::nullopt;
    // Each half of the byte is one decimal digit: 0x12 gives tens 1 and units 2, so channel 12.
    const int tens = quint8(data[0]) >> 4;
    const int units = quint8(data[0]) & 0x0F;
    const int channel = tens * 10 + units;
    // The digits are checked as well as the sum, since 0x1A would otherwise give 10 + 10 and pass
    // for channel 20.
    if (tens > 9 || units > 9 || channel < FirstChannel || channel > LastChannel)
        return std::nullopt;
    return channel;
}

QString otherCommand(quint8 command, quint8 from, quint8 to, QByteArrayView data)
{
    return QStringLiteral("command %1 from %2 to %3").arg(hexByte(command), hexByte(from), hexByte(to))
        + dataSuffix(data);
}

// A request to a radio at another address than the receiver's says so.
QString toRadio(const QString& what, quint8 to)
{
    return to == ReceiverAddress ? what : what + QStringLiteral(" to ") + hexByte(to);
}

QString fromController(quint8 to, quint8 command, QByteArrayView data)
{
    // A case whose data does not fit its command breaks out of the switch and is described by
    // otherCommand(), so unexpected bytes are shown and not dropped. The two read requests are
    // named without a look at their data.
    switch (command) {
    case ReadFrequency:
        return toRadio(QStringLiteral("read-frequency request"), to);
    case ReadMode:
        return toRadio(QStringLiteral("read-mode request"), to);
    case SetFrequency:
        return toRadio(withFrequency(QStringLiteral("set frequency"), data), to);
    case SetMode:
        return toRadio(withMode(QStringLiteral("set mode"), data), to);
    case VfoMode:
        if (data.isEmpty())
            return toRadio(QStringLiteral("select VFO"), to);
        break;
    case MemoryMode:
        if (data.isEmpty())
            return toRadio(QStringLiteral("select memory mode"), to);
        // No data selects memory mode itself, one valid BCD byte selects a channel, and anything
        // else goes to the general description.
        if (const auto channel = channelNumber(data))
            return toRadio(QStringLiteral("select channel %1").arg(*channel), to);
        break;
    case MemoryWrite:
        if (data.isEmpty())
            return toRadio(QStringLiteral("memory write"), to);
        break;
    case MemoryClear:
        if (data.isEmpty())
            return toRadio(QStringLiteral("memory clear"), to);
        break;
    default:
        break;
    }
    return otherCommand(command, ControllerAddress, to, data);
}

QString fromRadio(quint8 to, quint8 from, quint8 command, QByteArrayView data)
{
    // The addressee decides the meaning: a broadcast command counts only when sent to the
    // broadcast address, and a read command only when sent elsewhere, where it is the reply to a
    // request.
    const bool broadcast = to == BroadcastAddress;
    if (broadcast && command == FrequencyBroadcast)
        return withFrequency(QStringLiteral("frequency broadcast"), data);
    if (broadcast && command == ModeBroadcast)
        return withMode(QStringLiteral("mode broadcast"), data);
    if (!broadcast && command == ReadFrequency)
        return withFrequency(QStringLiteral("frequency reply"), data);
    if (!broadcast && command == ReadMode)
        return withMode(QStringLiteral("mode reply"), data);
    if (command == Acknowledged && data.isEmpty())
        return QStringLiteral("done (FB)");
    if (command == Refused && data.isEmpty())
        return QStringLiteral("refused (FA)");
    return otherCommand(command, from, to, data);
}

} // namespace

QString describeFrame(QByteArrayView frame)
{
    // The length is tested first, as the bytes read below exist only in a frame of six or more. It
    // also keeps the data length from going negative.
    if (frame.size() < 6 || frame[0] != Preamble || frame[1] != Preamble || frame.back() != EndOfFrame)
        return QStringLiteral("not a frame");
    const auto to = quint8(frame[2]);
    const auto from = quint8(frame[3]);
    const auto command = quint8(frame[4]);
    // Five bytes stand before the data and one after it: a frame of 11 bytes has 5 bytes of data,
    // the shortest one of 6 has none.
    const QByteArrayView data = frame.sliced(5, frame.size() - 6);
    // Whatever does not come from the controller's address is read as sent by a radio, whichever
    // address that is.
    return from == ControllerAddress ? fromController(to, command, data) : fromRadio(to, from, command, data);
}

QString describeEcho(QByteArrayView frame)
{
    return QStringLiteral("echo of our ") + describeFrame(frame);
}

QString describeNoise(QByteArrayView bytes)
{
    return bytes.size() == 1 ? QStringLiteral("noise, 1 byte that forms no frame")
                             : QStringLiteral("noise, %1 bytes that form no frame").arg(bytes.size());
}

QString describeCollision(QByteArrayView bytes)
{
    const qsizetype before = bytes.indexOf(Collision);
    // Covers both no FC at all (-1) and an FC in first place (0), where no part of a frame came
    // before. An FC at index 4 gives "after 4 bytes".
    if (before <= 0)
        return QStringLiteral("collision (FC)");
    return QStringLiteral("collision (FC) after %1 bytes of a frame").arg(before);
}

QString megahertzText(qint64 hertz)
{
    // 145005500 Hz gives 145, then 5 padded to "005", then 5: "145.005.5 MHz". The padding keeps 5
    // kHz from reading as 500, and what is below 100 Hz is cut off, not rounded.
    return QStringLiteral("%1.%2.%3 MHz")
        .arg(hertz / 1'000'000)
        .arg((hertz / 1'000) % 1'000, 3, 10, QLatin1Char('0'))
        .arg((hertz / 100) % 10);
}

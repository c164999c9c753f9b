// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/CivCodec.h"

#include <array>

namespace virtualr7000 {

namespace {

// Packs and unpacks CI-V frames, and translates frequencies and modes to and from the data bytes
// they carry. The functions keep no state; both mode directions and the mode names read one table,
// so a new mode needs one row there.
constexpr int FrequencyBytes = 5;
// FE FE, receiving address, sending address, command ... FD.
constexpr int HeadLength = 5;

struct ModeCode
{
    Mode mode;
    const char* name;
    QByteArrayView data;
};

// Lengths are given explicitly because SSB's second byte is zero, which would otherwise end the
// string early.
constexpr std::array<ModeCode, 4> ModeCodes{{
    {Mode::AM, "AM", QByteArrayView("\x02", 1)},
    {Mode::FMW, "FMW", QByteArrayView("\x05", 1)},
    {Mode::FMN, "FMN", QByteArrayView("\x05\x02", 2)},
    {Mode::SSB, "SSB", QByteArrayView("\x05\x00", 2)},
}};

const ModeCode& codeOf(Mode mode)
{
    for (const ModeCode& code : ModeCodes) {
        if (code.mode == mode)
            return code;
    }
    // Reached only by a Mode without a row, which is undefined behaviour, so each enumerator needs
    // its row.
    Q_UNREACHABLE();
}

} // namespace

QByteArray buildFrame(quint8 to, quint8 from, quint8 command, QByteArrayView data)
{
    QByteArray frame;
    frame.reserve(HeadLength + data.size() + 1);
    frame.append(char(Preamble)).append(char(Preamble));
    frame.append(char(to)).append(char(from)).append(char(command));
    frame.append(data);
    frame.append(char(EndOfFrame));
    return frame;
}

std::optional<Frame> parseFrame(QByteArrayView frame)
{
    // Six bytes is the least: the head and the end byte, leaving data empty. The marker bytes
    // themselves are not compared, so the caller passes a whole frame.
    if (frame.size() < HeadLength + 1)
        return std::nullopt;
    Frame parsed;
    parsed.to = quint8(frame[2]);
    parsed.from = quint8(frame[3]);
    parsed.command = quint8(frame[4]);
    parsed.data = frame.sliced(HeadLength, frame.size() - HeadLength - 1).toByteArray();
    return parsed;
}

QByteArray encodeFrequency(qint64 hz)
{
    Q_ASSERT(hz >= 0 && hz < 10'000'000'000);
    QByteArray data(FrequencyBytes, '\0');
    for (int i = 0; i < FrequencyBytes; ++i) {
        const int low = int(hz % 10);
        hz /= 10;
        const int high = int(hz % 10);
        hz /= 10;
        // The higher digit takes the upper four bits: 145500000 becomes 00 00 50 45 01.
        data[i] = char(high << 4 | low);
    }
    return data;
}

std::optional<qint64> decodeFrequency(QByteArrayView data)
{
    if (data.size() != FrequencyBytes)
        return std::nullopt;
    qint64 hz = 0;
    // Starts at the last byte, the most significant: 01 45 50 00 00 grows as 1, 145, 14550 and so
    // on.
    for (int i = FrequencyBytes - 1; i >= 0; --i) {
        const int high = quint8(data[i]) >> 4;
        const int low = quint8(data[i]) & 0x0F;
        if (high > 9 || low > 9)
            return std::nullopt;
        hz = hz * 100 + high * 10 + low;
    }
    return hz;
}

QByteArray encodeMode(Mode mode)
{
    return codeOf(mode).data.toByteArray();
}

std::optional<Mode> decodeMode(QByteArrayView data)
{
    for (const ModeCode& code : ModeCodes) {
        // Compares the whole data, so 05 alone is FMW although FMN and SSB begin with it too.
        if (code.data == data)
            return code.mode;
    }
    return std::nullopt;
}

QString modeName(Mode mode)
{
    return QString::fromLatin1(codeOf(mode).name);
}

std::optional<Mode> modeFromName(const QString& name)
{
    for (const ModeCode& code : ModeCodes) {
        if (name.compare(QLatin1String(code.name), Qt::CaseInsensitive) == 0)
            return code.mode;
    }
    return std::nullopt;
}

QString hexBytes(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

} // namespace virtualr7000

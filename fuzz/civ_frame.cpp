// SPDX-License-Identifier: GPL-3.0-or-later
// The program's CI-V codec, checked against the virtual receiver's codec, which was written apart
// from it on purpose:
//   - a data part decodes to whole hundreds of hertz or to nothing; where the receiver's codec
//     reads it as a frequency report, to that frequency less its 10 Hz and 1 Hz (nothing from
//     2^31 Hz on);
//   - a set-frequency frame for a count of 100 Hz units is one the receiver reads back as that
//     count, and a count too small for seven digits is refused rather than sent;
//   - the virtual receiver, fed the input as bus traffic, sends only whole frames.

#include "fuzz/FuzzInput.h"

#include "link/CivFrame.h"
#include "platform/application/Errors.h"
#include "tools/virtual-r7000/CivCodec.h"
#include "tools/virtual-r7000/VirtualR7000.h"

#include <limits>

namespace {

void checkFrequencyDecoding(const QByteArray& data)
{
    const std::optional<qint32> hertz = CivFrame::decodeFrequency(data);
    FUZZ_CHECK(!hertz || (*hertz >= 0 && *hertz % 100 == 0), "whole hundreds of hertz");
    if (const std::optional<qint64> reported = virtualr7000::decodeFrequency(data)) {
        const qint64 expected = *reported / 100 * 100;
        if (expected <= std::numeric_limits<qint32>::max())
            FUZZ_CHECK(hertz && *hertz == expected, "a report decodes to its frequency");
        else
            FUZZ_CHECK(!hertz, "a report beyond 32 bits decodes to nothing");
    }
    CivFrame::decodeMode(data);
}

void checkSetFrequency(qint32 units)
{
    QByteArray frame;
    try {
        frame = CivFrame::setFrequency(units);
    } catch (const ConversionError&) {
        FUZZ_CHECK(units < 100'000, "only a count with fewer than seven digits is refused");
        return;
    }
    FUZZ_CHECK(units >= 100'000, "a count with fewer than seven digits is refused");
    if (units >= 10'000'000)
        return; // above 1 GHz: no caller sends it, and seven digits cannot hold it
    const std::optional<virtualr7000::Frame> parsed = virtualr7000::parseFrame(frame);
    FUZZ_CHECK(parsed, "the set frame is a frame");
    FUZZ_CHECK(parsed->to == CivFrame::ReceiverAddress && parsed->from == CivFrame::ControllerAddress
                   && parsed->command == CivFrame::SetFrequency,
               "the set frame's head");
    const std::optional<qint64> hertz = virtualr7000::decodeFrequency(parsed->data);
    FUZZ_CHECK(hertz && *hertz == qint64(units) * 100, "the receiver reads the count sent");
}

void checkReceiverFrames(const QByteArray& traffic)
{
    VirtualR7000 radio;
    radio.setAck(traffic.size() % 2 == 1);
    QObject::connect(&radio, &VirtualR7000::frameSent, [](const QByteArray& frame) {
        FUZZ_CHECK(frame.startsWith("\xFE\xFE") && frame.endsWith('\xFD') && frame.indexOf('\xFD') == frame.size() - 1
                       && virtualr7000::parseFrame(frame),
                   "the receiver sends whole frames");
    });
    // In two pieces, split where the input says, as a serial line would deliver them.
    const qsizetype split = traffic.isEmpty() ? 0 : quint8(traffic[0]) % (traffic.size() + 1);
    radio.receive(QByteArrayView(traffic).first(split));
    radio.receive(QByteArrayView(traffic).sliced(split));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkFrequencyDecoding(bytes);

    FuzzInput input(data, size);
    quint32 units = 0;
    for (int i = 0; i < 4; ++i)
        units = units << 8 | input.byte();
    checkSetFrequency(qint32(units));
    // Counts of seven digits or fewer, the ones that are sent, would be rare draws otherwise.
    checkSetFrequency(qint32(units % 10'000'000));

    checkReceiverFrames(bytes);
    return 0;
}

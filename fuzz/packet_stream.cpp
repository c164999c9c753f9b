// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver's line through the window's four reply matchers and on into the frame decoders,
// as the input scripts it. Each step of the script starts with an operation byte:
//
//   op % 8 in 0..3  a length byte follows, then that many bytes, which arrive op / 8 ms after
//                   the previous step
//   op % 8 == 4     the line stays quiet for 4 ms times the next byte (time-outs expire)
//   op % 8 == 5     the next byte picks a matcher, which is switched off, or on again
//   op % 8 == 6     the port closes and opens again
//   op % 8 == 7     the next byte picks a matcher and the start string it takes at its next arming
//
// The script runs on three lines at once: two with PacketMatcher, one handed each arrival whole
// and one byte by byte, each byte taken before the next arrives (a port that delivers one byte
// per read), and one with the plain-spoken ReferenceMatcher. How the port happens to
// split its reads must not change a single event, and neither may the way the start strings are
// searched for.

#include "fuzz/FuzzInput.h"

#include "fuzz/ReferenceMatcher.h"
#include "link/CivFrame.h"
#include "platform/serial/PacketMatcher.h"

#include <array>
#include <vector>

namespace {

using Event = PacketMatcher::Event;

struct MatcherSetup
{
    QByteArray start;
    int timeoutMs;
    bool enabled;
};

// The window's matchers as built: pdGetFreq, pdGetFreqTx, pdGetMode, pdGetModeTx. Their time-outs
// are counted in the serial component's 55 ms ticks.
const std::array<MatcherSetup, 4> WindowMatchers{{
    {QByteArray::fromHex("FEFE010803"), 2184 * 55, true},
    {QByteArray::fromHex("FEFEE008"), 5 * 55, true},
    {QByteArray::fromHex("FEFE010804"), 2184 * 55, false},
    {QByteArray::fromHex("FEFEE008"), 5 * 55, true},
}};

// Every start string the window gives its matchers, and none at all.
const std::array<QByteArray, 7> StartStrings{{
    QByteArray::fromHex("FEFE010803"),
    QByteArray::fromHex("FEFEE008"),
    QByteArray::fromHex("FEFE010804"),
    QByteArray::fromHex("FEFE000800"),
    QByteArray::fromHex("FEFE000801"),
    QByteArray::fromHex("FEFE01080400"),
    QByteArray(),
}};

constexpr int FrequencyDataLimit = 18;
constexpr int ModeDataLimit = 8;

template <typename Matchers>
class Line
{
public:
    Line()
    {
        for (const MatcherSetup& setup : WindowMatchers) {
            const int id = matchers.addMatcher();
            matchers.setStartString(id, setup.start);
            matchers.setEndString(id, QByteArray(1, CivFrame::EndOfFrame));
            matchers.setTimeout(id, setup.timeoutMs);
            matchers.setEnabled(id, setup.enabled);
            ids.push_back(id);
        }
        matchers.open();
    }

    // Appends every event the matchers have for now, checked as it comes.
    void drain(qint64 now, std::vector<Event>& events)
    {
        while (std::optional<Event> event = matchers.next(now)) {
            check(*event);
            events.push_back(*event);
        }
    }

    Matchers matchers;
    std::vector<int> ids;

private:
    void check(const Event& event)
    {
        if (event.kind == Event::Kind::Timeout) {
            FUZZ_CHECK(!matchers.isEnabled(event.matcher), "a matcher that timed out is off");
            return;
        }
        FUZZ_CHECK(matchers.isEnabled(event.matcher), "only a matcher that is on takes a frame");
        FUZZ_CHECK(!event.data.contains(CivFrame::EndOfFrame), "a frame ends at its first end byte");
        FUZZ_CHECK(event.data.size() <= PacketMatcher::MaximumPacketSize, "frames are bounded");
        // On into the decoders, as the window's handlers take them.
        if (event.matcher == ids[0] || event.matcher == ids[1]) {
            if (event.data.size() <= FrequencyDataLimit) {
                const std::optional<qint32> hertz = CivFrame::decodeFrequency(event.data);
                FUZZ_CHECK(!hertz || (*hertz >= 0 && *hertz % 100 == 0), "whole hundreds of hertz");
            }
        } else if (event.matcher == ids[2] && event.data.size() <= ModeDataLimit) {
            CivFrame::decodeMode(event.data);
        }
    }
};

bool sameEvents(const std::vector<Event>& a, const std::vector<Event>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].matcher != b[i].matcher || a[i].data != b[i].data)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    Line<PacketMatcher> whole;
    Line<PacketMatcher> bytewise;
    Line<ReferenceMatcher> reference;
    // Does the same to the same matcher of every line.
    const auto onEachLine = [&](auto change) {
        change(whole);
        change(bytewise);
        change(reference);
    };
    qint64 now = 0;

    while (!input.atEnd()) {
        std::vector<Event> bytewiseEvents;
        const quint8 op = input.byte();
        switch (op % 8) {
        case 4:
            now += 4 * qint64(input.byte());
            break;
        case 5: {
            const std::size_t index = input.byte() % WindowMatchers.size();
            const bool on = !whole.matchers.isEnabled(whole.ids[index]);
            onEachLine([&](auto& line) { line.matchers.setEnabled(line.ids[index], on); });
            break;
        }
        case 6:
            onEachLine([](auto& line) {
                line.matchers.close();
                line.matchers.open();
            });
            break;
        case 7: {
            const std::size_t index = input.byte() % WindowMatchers.size();
            const QByteArray& start = StartStrings[input.byte() % StartStrings.size()];
            onEachLine([&](auto& line) { line.matchers.setStartString(line.ids[index], start); });
            break;
        }
        default: {
            now += op / 8;
            // The input outlives every line, so the chunks may share its memory.
            const QByteArray bytes = input.bytes(input.byte());
            whole.matchers.feed(bytes, now);
            reference.matchers.feed(bytes, now);
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                bytewise.matchers.feed(QByteArray::fromRawData(bytes.constData() + i, 1), now);
                bytewise.drain(now, bytewiseEvents);
            }
            break;
        }
        }
        std::vector<Event> events;
        whole.drain(now, events);
        bytewise.drain(now, bytewiseEvents);
        std::vector<Event> referenceEvents;
        reference.drain(now, referenceEvents);
        FUZZ_CHECK(sameEvents(events, bytewiseEvents), "the same events however the bytes were split");
        FUZZ_CHECK(sameEvents(events, referenceEvents), "the events the matching rules give");
    }
    return 0;
}

#include "platform/serial/PacketMatcher.h"

#include <algorithm>
#include <stdexcept>

namespace {

// For each prefix of s, the length of its longest proper prefix that is also its suffix: where
// a search goes on after a mismatch, so that "FE FE FE 01" still finds "FE FE 01".
std::vector<int> prefixFunction(const QByteArray& s)
{
    std::vector<int> result(s.size(), 0);
    int k = 0;
    for (qsizetype i = 1; i < s.size(); ++i) {
        while (k > 0 && s[i] != s[k])
            k = result[k - 1];
        if (s[i] == s[k])
            ++k;
        result[i] = k;
    }
    return result;
}

} // namespace

int PacketMatcher::addMatcher()
{
    Matcher m;
    m.id = nextId++;
    matchers.push_back(m);
    if (portOpen)
        arm(matchers.back());
    return m.id;
}

void PacketMatcher::removeMatcher(int id)
{
    disarm(matcher(id));
    std::erase_if(matchers, [id](const Matcher& m) { return m.id == id; });
}

PacketMatcher::Matcher& PacketMatcher::matcher(int id)
{
    auto found = std::find_if(matchers.begin(), matchers.end(), [id](const Matcher& m) { return m.id == id; });
    if (found == matchers.end())
        throw std::out_of_range("unknown packet matcher");
    return *found;
}

const PacketMatcher::Matcher& PacketMatcher::matcher(int id) const
{
    return const_cast<PacketMatcher*>(this)->matcher(id);
}

void PacketMatcher::setStartString(int id, const QByteArray& bytes)
{
    Matcher& m = matcher(id);
    m.startString = bytes;
    // Armed without a start string, a matcher can find nothing; one just added to an open port
    // is in that state, and takes its first start string at once rather than at the next arming.
    if (m.armed && m.armedStart.isEmpty())
        arm(m);
}

void PacketMatcher::setEndString(int id, const QByteArray& bytes)
{
    matcher(id).endString = bytes;
}

void PacketMatcher::setTimeout(int id, int milliseconds)
{
    matcher(id).timeout = std::max(0, milliseconds);
}

void PacketMatcher::setEnabled(int id, bool on)
{
    Matcher& m = matcher(id);
    if (m.enabled == on)
        return;
    m.enabled = on;
    if (!on)
        disarm(m);
    else if (portOpen)
        arm(m);
}

bool PacketMatcher::isEnabled(int id) const
{
    return matcher(id).enabled;
}

bool PacketMatcher::isArmed(int id) const
{
    const Matcher& m = matcher(id);
    return m.armed || m.rearmDue;
}

void PacketMatcher::open()
{
    if (portOpen)
        return;
    portOpen = true;
    for (Matcher& m : matchers) {
        if (m.enabled)
            arm(m);
    }
}

void PacketMatcher::close()
{
    portOpen = false;
    for (Matcher& m : matchers)
        disarm(m);
    input.clear();
}

void PacketMatcher::arm(Matcher& m)
{
    m.armed = true;
    m.rearmDue = false;
    m.armedStart = m.startString;
    m.fallback = prefixFunction(m.armedStart);
    m.progress = 0;
}

void PacketMatcher::disarm(Matcher& m)
{
    m.armed = false;
    m.rearmDue = false;
    m.progress = 0;
    if (collector == m.id) {
        collector = 0;
        collected.clear();
        collectDeadline.reset();
    }
}

void PacketMatcher::applyDueRearms()
{
    for (Matcher& m : matchers) {
        if (!m.rearmDue)
            continue;
        if (portOpen && m.enabled)
            arm(m);
        else
            disarm(m);
    }
}

void PacketMatcher::restartSearches()
{
    for (Matcher& m : matchers)
        m.progress = 0;
}

void PacketMatcher::feed(const QByteArray& bytes, qint64 now)
{
    if (!portOpen || bytes.isEmpty())
        return;
    input.push_back(Chunk{bytes, now, 0});
}

std::optional<qint64> PacketMatcher::deadline() const
{
    return collectDeadline;
}

std::optional<PacketMatcher::Event> PacketMatcher::next(qint64 now)
{
    // Re-arming waits until here, after the previous packet's handler has run, so that what the
    // handler changed (a start string, the enabled state) is what the matcher arms with.
    applyDueRearms();
    while (!input.empty()) {
        Chunk& chunk = input.front();
        if (collectDeadline && chunk.arrival >= *collectDeadline)
            return expire();
        const char byte = chunk.bytes[chunk.position++];
        const qint64 arrival = chunk.arrival;
        if (chunk.position == chunk.bytes.size())
            input.pop_front();
        if (auto event = consume(byte, arrival))
            return event;
    }
    if (collectDeadline && now >= *collectDeadline)
        return expire();
    return std::nullopt;
}

std::optional<PacketMatcher::Event> PacketMatcher::consume(char byte, qint64 arrival)
{
    if (collector != 0)
        return collect(byte);
    search(byte, arrival);
    return std::nullopt;
}

std::optional<PacketMatcher::Event> PacketMatcher::collect(char byte)
{
    Matcher& m = matcher(collector);
    collected.append(byte);
    if (!m.endString.isEmpty() && collected.endsWith(m.endString)) {
        Event event{Event::Kind::Packet, m.id, collected.chopped(m.endString.size())};
        collector = 0;
        collected.clear();
        collectDeadline.reset();
        m.armed = false;
        m.rearmDue = true;
        return event;
    }
    if (collected.size() >= MaximumPacketSize + m.endString.size()) {
        collector = 0;
        collected.clear();
        collectDeadline.reset();
        arm(m);
    }
    return std::nullopt;
}

void PacketMatcher::search(char byte, qint64 arrival)
{
    for (Matcher& m : matchers) {
        if (!m.armed || m.armedStart.isEmpty())
            continue;
        int k = m.progress;
        while (k > 0 && m.armedStart[k] != byte)
            k = m.fallback[k - 1];
        if (m.armedStart[k] == byte)
            ++k;
        m.progress = k;
        if (k == m.armedStart.size()) {
            // This matcher takes the frame; the others will look afresh once it is done.
            collector = m.id;
            collected.clear();
            if (m.timeout > 0)
                collectDeadline = arrival + m.timeout;
            restartSearches();
            return;
        }
    }
}

PacketMatcher::Event PacketMatcher::expire()
{
    Matcher& m = matcher(collector);
    m.enabled = false;
    disarm(m);
    return Event{Event::Kind::Timeout, m.id, {}};
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/PacketMatcher.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// For each prefix of s, the length of its longest proper prefix that is also its suffix: where
// a search goes on after a mismatch, so that "FE FE FE 01" still finds "FE FE 01".
PacketMatcher::Fallback PacketMatcher::prefixFunction(const QByteArray& s)
{
    Fallback result(s.size(), 0);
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

int PacketMatcher::addMatcher()
{
    Matcher m;
    m.id = m_nextId++;
    m_matchers.push_back(m);
    if (m_portOpen)
        arm(m_matchers.back());
    return m.id;
}

void PacketMatcher::removeMatcher(int id)
{
    disarm(matcher(id));
    std::erase_if(m_matchers, [id](const Matcher& m) { return m.id == id; });
}

PacketMatcher::Matcher& PacketMatcher::matcher(int id)
{
    auto found = std::find_if(m_matchers.begin(), m_matchers.end(), [id](const Matcher& m) { return m.id == id; });
    if (found == m_matchers.end())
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
    m.startFallback = prefixFunction(bytes);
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
    else if (m_portOpen)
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
    if (m_portOpen)
        return;
    m_portOpen = true;
    for (Matcher& m : m_matchers) {
        if (m.enabled)
            arm(m);
    }
}

void PacketMatcher::close()
{
    m_portOpen = false;
    for (Matcher& m : m_matchers)
        disarm(m);
    m_input.clear();
    m_inputHead = 0;
}

void PacketMatcher::arm(Matcher& m)
{
    m.armed = true;
    m.rearmDue = false;
    m.armedStart = m.startString;
    m.fallback = m.startFallback;
    m.progress = 0;
}

void PacketMatcher::disarm(Matcher& m)
{
    m.armed = false;
    m.rearmDue = false;
    m.progress = 0;
    if (m_collector == m.id) {
        m_collector = 0;
        m_collected.clear();
        m_collectDeadline.reset();
    }
}

void PacketMatcher::applyDueRearms()
{
    for (Matcher& m : m_matchers) {
        if (!m.rearmDue)
            continue;
        if (m_portOpen && m.enabled)
            arm(m);
        else
            disarm(m);
    }
}

void PacketMatcher::restartSearches()
{
    for (Matcher& m : m_matchers)
        m.progress = 0;
}

void PacketMatcher::feed(const QByteArray& bytes, qint64 now)
{
    if (!m_portOpen || bytes.isEmpty())
        return;
    m_input.push_back(Chunk{bytes, now, 0});
}

std::optional<qint64> PacketMatcher::deadline() const
{
    return m_collectDeadline;
}

std::optional<PacketMatcher::Event> PacketMatcher::next(qint64 now)
{
    // Re-arming waits until here, after the previous packet's handler has run, so that what the
    // handler changed (a start string, the enabled state) is what the matcher arms with.
    applyDueRearms();
    while (m_inputHead < m_input.size()) {
        Chunk& chunk = m_input[m_inputHead];
        if (m_collectDeadline && chunk.arrival >= *m_collectDeadline)
            return expire();
        if (m_collector == 0)
            skipUnmatchable(chunk);
        std::optional<Event> event;
        if (chunk.position < chunk.bytes.size())
            event = consume(chunk.bytes.at(chunk.position++), chunk.arrival);
        if (chunk.position == chunk.bytes.size() && ++m_inputHead == m_input.size()) {
            m_input.clear();
            m_inputHead = 0;
        }
        if (event)
            return event;
    }
    if (m_collectDeadline && now >= *m_collectDeadline)
        return expire();
    return std::nullopt;
}

std::optional<PacketMatcher::Event> PacketMatcher::consume(char byte, qint64 arrival)
{
    if (m_collector != 0)
        return collect(byte);
    search(byte, arrival);
    return std::nullopt;
}

std::optional<PacketMatcher::Event> PacketMatcher::collect(char byte)
{
    Matcher& m = matcher(m_collector);
    m_collected.append(byte);
    if (!m.endString.isEmpty() && m_collected.endsWith(m.endString)) {
        Event event{Event::Kind::Packet, m.id, m_collected.chopped(m.endString.size())};
        m_collector = 0;
        m_collected.resize(0); // keeps its buffer for the next frame
        m_collectDeadline.reset();
        m.armed = false;
        m.rearmDue = true;
        return event;
    }
    if (m_collected.size() >= MaximumPacketSize + m.endString.size()) {
        m_collector = 0;
        m_collected.clear();
        m_collectDeadline.reset();
        arm(m);
    }
    return std::nullopt;
}

void PacketMatcher::skipUnmatchable(Chunk& chunk) const
{
    // Between frames, with every search at its start, only a byte that begins a start string can
    // change anything; noise is passed over in one scan instead of byte by byte. The fast path
    // needs every armed start string to begin alike, as the protocol's all do.
    std::optional<char> lead;
    for (const Matcher& m : m_matchers) {
        if (!m.armed || m.armedStart.isEmpty())
            continue;
        if (m.progress > 0 || (lead && *lead != m.armedStart.front()))
            return;
        lead = m.armedStart.front();
    }
    const char* begin = chunk.bytes.constData() + chunk.position;
    const qsizetype left = chunk.bytes.size() - chunk.position;
    if (!lead) {
        chunk.position += left; // no search is under way: nothing here can be a frame of ours
        return;
    }
    const void* found = std::memchr(begin, *lead, size_t(left));
    chunk.position += found ? static_cast<const char*>(found) - begin : left;
}

void PacketMatcher::search(char byte, qint64 arrival)
{
    for (Matcher& m : m_matchers) {
        if (!m.armed || m.armedStart.isEmpty())
            continue;
        const char* start = m.armedStart.constData();
        int k = m.progress;
        while (k > 0 && start[k] != byte)
            k = m.fallback.at(k - 1);
        if (start[k] == byte)
            ++k;
        m.progress = k;
        if (k == m.armedStart.size()) {
            // This matcher takes the frame; the others will look afresh once it is done.
            m_collector = m.id;
            m_collected.resize(0);
            if (m.timeout > 0)
                m_collectDeadline = arrival + m.timeout;
            restartSearches();
            return;
        }
    }
}

PacketMatcher::Event PacketMatcher::expire()
{
    Matcher& m = matcher(m_collector);
    m.enabled = false;
    disarm(m);
    return Event{Event::Kind::Timeout, m.id, {}};
}

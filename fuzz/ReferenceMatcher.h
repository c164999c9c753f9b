// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/serial/PacketMatcher.h"

#include <QByteArray>

#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

// The reply matchers' rules written out the plain way, for the fuzzer to hold PacketMatcher to.
// Where PacketMatcher keeps a prefix function to go on after a mismatch, each matcher here keeps
// the last bytes it searched and compares them with its whole start string after every byte; and
// it queues single bytes rather than the port's reads. Same interface, same events.
class ReferenceMatcher
{
public:
    using Event = PacketMatcher::Event;

    int addMatcher()
    {
        Matcher m;
        m.id = m_nextId++;
        m_matchers.push_back(m);
        if (m_open)
            arm(m_matchers.back());
        return m_matchers.back().id;
    }

    void setStartString(int id, const QByteArray& bytes)
    {
        Matcher& m = matcher(id);
        m.start = bytes;
        if (m.armed && m.armedStart.isEmpty())
            arm(m);
    }
    void setEndString(int id, const QByteArray& bytes) { matcher(id).end = bytes; }
    void setTimeout(int id, int milliseconds) { matcher(id).timeout = qMax(0, milliseconds); }

    void setEnabled(int id, bool on)
    {
        Matcher& m = matcher(id);
        if (m.enabled == on)
            return;
        m.enabled = on;
        if (!on)
            disarm(m);
        else if (m_open)
            arm(m);
    }
    bool isEnabled(int id) { return matcher(id).enabled; }

    void open()
    {
        if (m_open)
            return;
        m_open = true;
        for (Matcher& m : m_matchers) {
            if (m.enabled)
                arm(m);
        }
    }

    void close()
    {
        m_open = false;
        for (Matcher& m : m_matchers)
            disarm(m);
        m_input.clear();
    }

    void feed(const QByteArray& bytes, qint64 now)
    {
        if (!m_open)
            return;
        for (const char byte : bytes)
            m_input.push_back({byte, now});
    }

    std::optional<Event> next(qint64 now)
    {
        // A matcher that handed over a packet arms again only now, after its handler ran.
        for (Matcher& m : m_matchers) {
            if (!m.rearmDue)
                continue;
            if (m_open && m.enabled)
                arm(m);
            else
                disarm(m);
        }
        while (!m_input.empty()) {
            const Byte byte = m_input.front();
            if (m_deadline && byte.arrival >= *m_deadline)
                return expire();
            m_input.pop_front();
            if (m_collector == 0) {
                search(byte);
                continue;
            }
            if (std::optional<Event> event = collect(byte.value))
                return event;
        }
        if (m_deadline && now >= *m_deadline)
            return expire();
        return std::nullopt;
    }

private:
    struct Matcher
    {
        int id = 0;
        QByteArray start;
        QByteArray end;
        int timeout = 0;
        bool enabled = true;
        bool armed = false;
        bool rearmDue = false;
        QByteArray armedStart;
        QByteArray searched; // the latest bytes since its search began, as many as its start string
    };
    struct Byte
    {
        char value;
        qint64 arrival;
    };

    Matcher& matcher(int id)
    {
        for (Matcher& m : m_matchers) {
            if (m.id == id)
                return m;
        }
        std::abort();
    }

    void arm(Matcher& m)
    {
        m.armed = true;
        m.rearmDue = false;
        m.armedStart = m.start;
        m.searched.clear();
    }

    void disarm(Matcher& m)
    {
        m.armed = false;
        m.rearmDue = false;
        m.searched.clear();
        if (m_collector == m.id)
            dropCollection();
    }

    void dropCollection()
    {
        m_collector = 0;
        m_collected.clear();
        m_deadline.reset();
    }

    void search(const Byte& byte)
    {
        for (Matcher& m : m_matchers) {
            if (!m.armed || m.armedStart.isEmpty())
                continue;
            m.searched.append(byte.value);
            if (m.searched.size() > m.armedStart.size())
                m.searched.remove(0, 1);
            if (m.searched != m.armedStart)
                continue;
            // The first to complete takes the frame; every search begins afresh after it.
            m_collector = m.id;
            m_collected.clear();
            if (m.timeout > 0)
                m_deadline = byte.arrival + m.timeout;
            for (Matcher& other : m_matchers)
                other.searched.clear();
            return;
        }
    }

    std::optional<Event> collect(char byte)
    {
        Matcher& m = matcher(m_collector);
        m_collected.append(byte);
        if (!m.end.isEmpty() && m_collected.endsWith(m.end)) {
            Event event{Event::Kind::Packet, m.id, m_collected.chopped(m.end.size())};
            dropCollection();
            m.armed = false;
            m.rearmDue = true;
            return event;
        }
        if (m_collected.size() >= PacketMatcher::MaximumPacketSize + m.end.size()) {
            dropCollection();
            arm(m);
        }
        return std::nullopt;
    }

    Event expire()
    {
        Matcher& m = matcher(m_collector);
        m.enabled = false;
        disarm(m);
        return Event{Event::Kind::Timeout, m.id, {}};
    }

    std::vector<Matcher> m_matchers;
    int m_nextId = 1;
    bool m_open = false;
    std::deque<Byte> m_input;
    int m_collector = 0;
    QByteArray m_collected;
    std::optional<qint64> m_deadline;
};

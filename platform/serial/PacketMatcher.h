// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QVarLengthArray>

#include <optional>
#include <vector>

// Picks packets out of the byte stream of one serial port for a set of matchers.
//
// A matcher is armed while the port is open and the matcher is enabled; arming takes the start
// string of that moment. An armed matcher looks for its start string anywhere in the stream.
// The first matcher (in the order they were added) whose start string completes takes the
// frame: it alone sees the following bytes until its end string arrives, then it hands over the
// bytes strictly between start and end and arms itself again, while the other matchers begin
// their search afresh after the frame. A matcher with a time-out that has not seen its end
// string that long after its start string completed drops what it collected, switches itself
// off and reports the time-out; it stays off until it is enabled again.
//
// The class knows nothing of clocks or event loops: the caller stamps incoming bytes with the
// time in milliseconds and pulls events one at a time with next(). Bytes are only examined
// while next() runs, so whatever the caller does in reaction to one event (disable a matcher,
// change a start string, close the port) already holds for the bytes behind it.
class PacketMatcher
{
public:
    // A frame larger than this is not a frame of this protocol but noise or a lost end byte: it
    // is dropped and the matcher that collected it looks for its start string afresh.
    static constexpr qsizetype MaximumPacketSize = 4096;

    struct Event
    {
        enum class Kind {
            Packet,
            Timeout
        };
        Kind kind;
        int matcher;
        QByteArray data; // Packet: the bytes strictly between start and end string
    };

    // Adds a matcher (enabled, no start or end string, no time-out) behind the existing ones
    // and returns its id.
    int addMatcher();
    void removeMatcher(int id);

    // In force from the next arming, or at once for an armed matcher that had none.
    void setStartString(int id, const QByteArray& bytes);
    void setEndString(int id, const QByteArray& bytes); // empty: frames never end
    void setTimeout(int id, int milliseconds); // 0: none
    void setEnabled(int id, bool on);
    bool isEnabled(int id) const;
    bool isArmed(int id) const;

    // The port opened: every enabled matcher is armed. Closing disarms them all, drops any
    // partial frame and unread bytes, and leaves each matcher's enabled state alone.
    void open();
    void close();

    // Queues bytes that arrived at time now (ignored while closed).
    void feed(const QByteArray& bytes, qint64 now);
    // The next packet or time-out, examining queued bytes as far as needed; nothing when the
    // queued bytes are used up and no time-out has expired by now.
    std::optional<Event> next(qint64 now);
    // When the frame being collected times out, if one is being collected under a time-out.
    std::optional<qint64> deadline() const;

private:
    // A prefix function, held in place for start strings of the usual few bytes.
    using Fallback = QVarLengthArray<int, 16>;

    struct Matcher
    {
        int id = 0;
        QByteArray startString;
        // Prefix function of startString: where a search goes on after a mismatch. Worked out
        // once per start string, since arming happens after every frame.
        Fallback startFallback;
        QByteArray endString;
        int timeout = 0;
        bool enabled = true;
        bool armed = false;
        bool rearmDue = false; // a packet was handed over; arms again before the next byte
        QByteArray armedStart;
        Fallback fallback; // prefix function of armedStart
        int progress = 0; // length of armedStart matched so far
    };

    struct Chunk
    {
        QByteArray bytes;
        qint64 arrival = 0;
        qsizetype position = 0;
    };

    static Fallback prefixFunction(const QByteArray& s);
    Matcher& matcher(int id);
    const Matcher& matcher(int id) const;
    void arm(Matcher& m);
    void disarm(Matcher& m);
    void applyDueRearms();
    void restartSearches();
    std::optional<Event> consume(char byte, qint64 arrival);
    std::optional<Event> collect(char byte);
    void skipUnmatchable(Chunk& chunk) const;
    void search(char byte, qint64 arrival);
    Event expire();

    std::vector<Matcher> m_matchers;
    int m_nextId = 1;
    bool m_portOpen = false;

    // Chunks before m_inputHead are used up; the list is emptied, keeping its memory, once all are.
    std::vector<Chunk> m_input;
    std::size_t m_inputHead = 0;

    int m_collector = 0; // id of the matcher taking the current frame, 0 when none
    QByteArray m_collected;
    std::optional<qint64> m_collectDeadline;
};

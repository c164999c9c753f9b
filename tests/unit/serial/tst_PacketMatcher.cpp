// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/PacketMatcher.h"

#include <QtTest>

#include <map>

namespace {

// The window's four reply matchers, in the order it creates them.
struct ReceiverMatchers
{
    PacketMatcher matcher;
    // Maps the id given by addMatcher() to the window's name for that matcher, so that expected
    // events can be written as text.
    std::map<int, QString> names;

    ReceiverMatchers()
    {
        // The order counts, as the earlier matcher wins when two start strings complete on the
        // same byte. No string here begins with another one, so these four cannot take each
        // other's frames. A time-out of 0 means waiting without limit.
        add("pdGetFreq", "FE FE 01 08 03", 0, true);
        add("pdGetFreqTx", "FE FE 00 08 00", 275, true);
        add("pdGetMode", "FE FE 00 08 01", 0, true);
        add("pdGetModeTx", "FE FE 01 08 04 00", 275, true);
        // Opened last, since a start string is taken over when its matcher is armed, and opening
        // arms the enabled ones.
        matcher.open();
    }

    int add(const char* name, const char* start, int timeout, bool enabled)
    {
        const int id = matcher.addMatcher();
        matcher.setStartString(id, QByteArray::fromHex(start));
        matcher.setEndString(id, QByteArray::fromHex("FD"));
        matcher.setTimeout(id, timeout);
        matcher.setEnabled(id, enabled);
        names[id] = QString::fromLatin1(name);
        return id;
    }

    // Reverse lookup by linear search, which is enough for four entries. An unknown name gives 0.
    int id(const QString& name) const
    {
        for (const auto& [id, n] : names) {
            if (n == name)
                return id;
        }
        return 0;
    }

    // Every event due by now, written as "name data-in-hex" or "name timeout".
    QStringList drain(qint64 now)
    {
        QStringList events;
        // next() hands out one event at a time and an empty optional when nothing more is due at
        // this time.
        while (auto event = matcher.next(now)) {
            const QString name = names.at(event->matcher);
            // A packet with no data would leave a trailing space after the name, which trimmed()
            // removes: "pdGetFreq " becomes "pdGetFreq".
            if (event->kind == PacketMatcher::Event::Kind::Timeout)
                events << name + QStringLiteral(" timeout");
            else
                events << (name + QLatin1Char(' ') + QString::fromLatin1(event->data.toHex(' '))).trimmed();
        }
        return events;
    }
};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A piece of the stream: the bytes from offset on arrive at time.
struct Arrival
{
    qsizetype offset;
    qint64 time;
};

struct Piece
{
    QByteArray bytes;
    qint64 time;
};

// Cuts the stream at each arrival offset and at the extra cuts, and gives each piece its arrival
// time. The concatenated pieces are the stream again, so extra cuts change only how the bytes are
// divided into reads.
QList<Piece> cut(const QByteArray& stream, const QList<Arrival>& arrivals, QList<qsizetype> extraCuts)
{
    QList<qsizetype> cuts = extraCuts;
    for (const Arrival& a : arrivals)
        cuts << a.offset;
    cuts << 0 << stream.size();
    std::sort(cuts.begin(), cuts.end());
    // Equal offsets must go, or an empty piece would result. std::unique removes only neighbours,
    // hence the sort before it.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    QList<Piece> pieces;
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        qint64 time = 0;
        // The last arrival at or before the piece's start sets the time, so arrivals must be
        // listed by rising offset. With {0, 0}, {3, 200}, {5, 470} and an extra cut at 4, the
        // pieces starting at 3 and 4 both get 200.
        for (const Arrival& a : arrivals) {
            if (a.offset <= cuts[i])
                time = a.time;
        }
        pieces << Piece{stream.mid(cuts[i], cuts[i + 1] - cuts[i]), time};
    }
    return pieces;
}

// Plays one stream through a fresh set of matchers and returns the events. Without draining after
// each read, all bytes are queued first and the events are collected at the end. Both ways must
// agree, because each piece is judged by its own arrival time.
QStringList run(const QByteArray& stream, const QList<Arrival>& arrivals, qint64 clock,
                const QList<qsizetype>& extraCuts, bool drainAfterEachRead)
{
    ReceiverMatchers m;
    QStringList events;
    for (const Piece& piece : cut(stream, arrivals, extraCuts)) {
        m.matcher.feed(piece.bytes, piece.time);
        if (drainAfterEachRead)
            events << m.drain(piece.time);
    }
    // Collects what is still waiting, including time-outs that fall due between the last read and
    // the clock.
    events << m.drain(clock);
    return events;
}

} // namespace

// Lets the type travel through the data table, which stores its columns as QVariant. It has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Arrival)

class tst_PacketMatcher : public QObject
{
    Q_OBJECT
private slots:
    void matchesStreams_data();
    void matchesStreams();
    void firstCompletedStartStringTakesTheFrame_data();
    void firstCompletedStartStringTakesTheFrame();
    void timeoutFiresWithoutFurtherBytes();
    void timedOutMatcherStaysOffUntilEnabled();
    void rearmsAfterEachPacket();
    void startStringIsTakenWhenArmed();
    void closingDisarmsAndKeepsEnabled();
    void reactionToOneEventHoldsForTheBytesBehindIt();
    void oversizedFrameIsDropped();
};

void tst_PacketMatcher::matchesStreams_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<Arrival>>("arrivals");
    // The time of the final drain, not that of the last byte.
    QTest::addColumn<qint64>("clock");
    QTest::addColumn<QStringList>("expected");

    const QList<Arrival> atOnce{{0, 0}};

    QTest::newRow("frequency reply") << hex("FEFE010803 0000504601 FD") << atOnce << qint64(0)
                                     << QStringList{"pdGetFreq 00 00 50 46 01"};
    QTest::newRow("echo of our own request passed over") << hex("FEFE080103FD FEFE010803 0000504601 FD") << atOnce
                                                         << qint64(0) << QStringList{"pdGetFreq 00 00 50 46 01"};
    // After FE FE the third FE does not fit, but the last two bytes are still a valid beginning. A
    // search that starts again from nothing on a mismatch would lose this frame.
    QTest::newRow("extra FE before the start string")
        << hex("FE FEFE010803 12 FD") << atOnce << qint64(0) << QStringList{"pdGetFreq 12"};
    // FEFE01 is broken off by the next FE, which must itself count as the first byte of the real
    // start string.
    QTest::newRow("noise and a broken frame before the start string")
        << hex("00 12 FD FE 00 FEFE01 FEFE010803 01 02 FD") << atOnce << qint64(0) << QStringList{"pdGetFreq 01 02"};
    QTest::newRow("empty data part") << hex("FEFE010803 FD") << atOnce << qint64(0) << QStringList{"pdGetFreq"};
    QTest::newRow("frequency broadcast") << hex("FEFE000800 0010004501 FD") << atOnce << qint64(0)
                                         << QStringList{"pdGetFreqTx 00 10 00 45 01"};
    // FEFE0008 fits both broadcasts. The fifth byte decides: 00 for frequency, 01 for mode.
    QTest::newRow("mode broadcast shares four bytes with the frequency broadcast")
        << hex("FEFE000801 0502 FD") << atOnce << qint64(0) << QStringList{"pdGetMode 05 02"};
    // The sixth byte, 00, belongs to this start string, so only 02 is left as data. In the next
    // row 05 stands in its place and the frame has no taker.
    QTest::newRow("mode reply with first data byte 00")
        << hex("FEFE010804 00 02 FD") << atOnce << qint64(0) << QStringList{"pdGetModeTx 02"};
    QTest::newRow("mode reply with another first byte matches nothing")
        << hex("FEFE010804 05 02 FD") << atOnce << qint64(0) << QStringList{};
    QTest::newRow("frequency reply prefix broken by a broadcast start")
        << hex("FEFE0108 FEFE000800 11 FD") << atOnce << qint64(0) << QStringList{"pdGetFreqTx 11"};
    QTest::newRow("frequency reply prefix that turns into a mode reply")
        << hex("FEFE010804 00 01 FD") << atOnce << qint64(0) << QStringList{"pdGetModeTx 01"};
    // While one matcher collects its frame the others do not look at the bytes, so a whole
    // broadcast start comes out as data.
    QTest::newRow("one matcher's frame hides another's start string")
        << hex("FEFE010803 FEFE000800 FD") << atOnce << qint64(0) << QStringList{"pdGetFreq fe fe 00 08 00"};
    // The FEFE inside the frame must not count for the broadcast matcher. If it did, the 000800
    // after the FD would complete a start string and 11 would be reported.
    QTest::newRow("others search afresh after a frame")
        << hex("FEFE010803 FEFE FD 000800 11 FD") << atOnce << qint64(0) << QStringList{"pdGetFreq fe fe"};
    QTest::newRow("several frames in one read, in order")
        << hex("FEFE000800 01 FD FEFE010803 02 FD FEFE000801 03 FD FEFE01080400 04 FD") << atOnce << qint64(0)
        << QStringList{"pdGetFreqTx 01", "pdGetFreq 02", "pdGetMode 03", "pdGetModeTx 04"};
    // The start string is complete at 1000, which puts the deadline at 1275. The end byte at 1274
    // is just in time, though the clock is far beyond it when the queue is drained late.
    QTest::newRow("end byte 274 ms after the start string")
        << hex("FEFE000800 0010 FD") << QList<Arrival>{{0, 1000}, {5, 1274}} << qint64(2000)
        << QStringList{"pdGetFreqTx 00 10"};
    // Arriving exactly at the deadline is too late. The FD is then ignored, and the reply behind
    // it in the same read is still found.
    QTest::newRow("end byte 275 ms after the start string")
        << hex("FEFE000800 0010 FD FEFE010803 05 FD") << QList<Arrival>{{0, 1000}, {5, 1275}} << qint64(2000)
        << QStringList{"pdGetFreqTx timeout", "pdGetFreq 05"};
    // The start string is complete only with the piece at 200, so the deadline is 475 and the end
    // at 470 is in time. Counted from the first byte it would have been 275.
    QTest::newRow("time-out runs from the start string's completion")
        << hex("FEFE00 0800 0010 FD") << QList<Arrival>{{0, 0}, {3, 200}, {5, 470}} << qint64(1000)
        << QStringList{"pdGetFreqTx 00 10"};
    QTest::newRow("time-out with no byte after the start string")
        << hex("FEFE000800") << atOnce << qint64(275) << QStringList{"pdGetFreqTx timeout"};
    // Six bytes arrive at 0 and the rest at 400. By then the matcher is off, so it leaves the
    // frame with 01 alone while the other matcher goes on working.
    QTest::newRow("timed-out matcher passes its next frame over")
        << hex("FEFE000800 00 FEFE000800 01 FD FEFE010803 02 FD") << QList<Arrival>{{0, 0}, {6, 400}} << qint64(1000)
        << QStringList{"pdGetFreqTx timeout", "pdGetFreq 02"};
    QTest::newRow("matcher without a time-out waits as long as it takes")
        << hex("FEFE010803 00 FD") << QList<Arrival>{{0, 0}, {6, 100000}} << qint64(200000)
        << QStringList{"pdGetFreq 00"};
}

void tst_PacketMatcher::matchesStreams()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<Arrival>, arrivals);
    QFETCH(qint64, clock);
    QFETCH(QStringList, expected);

    QCOMPARE(run(stream, arrivals, clock, {}, true), expected);
    // Everything is fed before the first event is asked for, so a time-out must be found from the
    // recorded times and must keep its place among the packets.
    QCOMPARE(run(stream, arrivals, clock, {}, false), expected);

    QList<qsizetype> everyByte;
    for (qsizetype i = 1; i < stream.size(); ++i)
        everyByte << i;
    // One byte per read, so no match may depend on two bytes arriving together.
    QCOMPARE(run(stream, arrivals, clock, everyByte, true), expected);

    // Tries each possible place for one extra cut. The message gives the position, which a plain
    // comparison would not show.
    for (qsizetype split = 1; split < stream.size(); ++split) {
        const QStringList events = run(stream, arrivals, clock, {split}, true);
        QVERIFY2(events == expected,
                 qPrintable(QStringLiteral("split at %1 gave: %2").arg(split).arg(events.join(", "))));
    }
}

void tst_PacketMatcher::firstCompletedStartStringTakesTheFrame_data()
{
    QTest::addColumn<QList<QByteArray>>("startStrings"); // in the order the matchers are added
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("expected"); // "index data"

    // The byte 02 completes both strings at once. The next row swaps the two matchers, and the
    // first one added wins again although its string is now the shorter.
    QTest::newRow("both complete on one byte: the earlier matcher wins")
        << QList<QByteArray>{hex("0102"), hex("02")} << hex("01 02 03 FD") << QStringList{"0 03"};
    QTest::newRow("both complete on one byte: order decides, not length")
        << QList<QByteArray>{hex("02"), hex("0102")} << hex("01 02 03 FD") << QStringList{"0 03"};
    // Matcher 1 has seen BB when matcher 0 takes the CC. If it kept that BB through the frame, the
    // CC DD after the FD would complete its string and 02 would be reported.
    QTest::newRow("a prefix half seen when another completes is forgotten")
        << QList<QByteArray>{hex("AABBCC"), hex("BBCCDD")} << hex("AA BB CC 01 FD CC DD 02 FD") << QStringList{"0 01"};
    QTest::newRow("the later matcher's own start after the frame counts")
        << QList<QByteArray>{hex("AABBCC"), hex("BBCCDD")} << hex("AA BB CC 01 FD BB CC DD 02 FD")
        << QStringList{"0 01", "1 02"};
}

void tst_PacketMatcher::firstCompletedStartStringTakesTheFrame()
{
    QFETCH(QList<QByteArray>, startStrings);
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, expected);

    PacketMatcher matcher;
    QList<int> ids;
    for (const QByteArray& start : startStrings) {
        ids << matcher.addMatcher();
        matcher.setStartString(ids.last(), start);
        matcher.setEndString(ids.last(), hex("FD"));
    }
    matcher.open();
    matcher.feed(stream, 0);
    QStringList events;
    // Events are written with the matcher's position in the list, so the expected text does not
    // depend on the values of the ids.
    while (auto event = matcher.next(0))
        events << QStringLiteral("%1 %2")
                      .arg(ids.indexOf(event->matcher))
                      .arg(QString::fromLatin1(event->data.toHex(' ')));
    QCOMPARE(events, expected);
}

void tst_PacketMatcher::timeoutFiresWithoutFurtherBytes()
{
    ReceiverMatchers m;
    m.matcher.feed(hex("FEFE000800 00 10"), 5000);
    QCOMPARE(m.drain(5000), QStringList{});
    // 5000 + 275: the owner can set a timer to this value and then call next() even if no byte
    // arrives.
    QCOMPARE(m.matcher.deadline(), std::optional<qint64>(5275));
    // One millisecond early gives nothing, and the deadline itself already counts as expired.
    QCOMPARE(m.drain(5274), QStringList{});
    QCOMPARE(m.drain(5275), QStringList{"pdGetFreqTx timeout"});
    QVERIFY(!m.matcher.isEnabled(m.id("pdGetFreqTx")));
    QVERIFY(!m.matcher.isArmed(m.id("pdGetFreqTx")));
    // The only running frame has ended, so there is nothing left to wait for. The last drain shows
    // that the time-out is reported just once.
    QCOMPARE(m.matcher.deadline(), std::nullopt);
    QCOMPARE(m.drain(9000), QStringList{});
}

void tst_PacketMatcher::timedOutMatcherStaysOffUntilEnabled()
{
    ReceiverMatchers m;
    const int tx = m.id("pdGetFreqTx");
    m.matcher.feed(hex("FEFE000800"), 0);
    QCOMPARE(m.drain(300), QStringList{"pdGetFreqTx timeout"});

    // A complete frame with the right start string, ignored because the time-out left the matcher
    // off.
    m.matcher.feed(hex("FEFE000800 01 FD"), 400);
    QCOMPARE(m.drain(400), QStringList{});

    m.matcher.setEnabled(tx, true);
    // Enabling a matcher on an open port arms it at once, with no need to reopen.
    QVERIFY(m.matcher.isArmed(tx));
    m.matcher.feed(hex("FEFE000800 02 FD"), 500);
    QCOMPARE(m.drain(500), QStringList{"pdGetFreqTx 02"});
}

void tst_PacketMatcher::rearmsAfterEachPacket()
{
    ReceiverMatchers m;
    for (int i = 0; i < 3; ++i) {
        m.matcher.feed(hex("FEFE010803 0000504601 FD"), i * 10);
        QCOMPARE(m.drain(i * 10), QStringList{"pdGetFreq 00 00 50 46 01"});
        // Delivery arms the matcher again by itself, so the next round needs no call in between.
        QVERIFY(m.matcher.isArmed(m.id("pdGetFreq")));
    }
}

void tst_PacketMatcher::startStringIsTakenWhenArmed()
{
    PacketMatcher matcher;
    const int id = matcher.addMatcher();
    matcher.setStartString(id, hex("FEFEE008"));
    matcher.setEndString(id, hex("FD"));
    // This opening arms the matcher with the first string, which the closing must then discard.
    matcher.open();
    matcher.close();
    // Written while closed: in force from the next opening.
    matcher.setStartString(id, hex("FEFE000800"));
    matcher.open();
    matcher.feed(hex("FEFEE008 01 FD FEFE000800 02 FD"), 0);
    auto event = matcher.next(0);
    QVERIFY(event);
    QCOMPARE(event->data, hex("02"));
    // Just one event: the frame with the old start string was passed over.
    QVERIFY(!matcher.next(0));

    // Written while armed: the armed search goes on with the old string until it re-arms.
    matcher.setStartString(id, hex("FEFE000801"));
    // The frame with 03 carries the new string while the old one is still searched for, so it is
    // skipped. The frame with 04 fits the old string, and its delivery re-arms the matcher with
    // the new one, which then finds 05.
    matcher.feed(hex("FEFE000801 03 FD FEFE000800 04 FD FEFE000801 05 FD"), 0);
    QStringList data;
    while (auto e = matcher.next(0))
        data << QString::fromLatin1(e->data.toHex());
    QCOMPARE(data, (QStringList{"04", "05"}));

    // A matcher added while the port is open is armed with no start string: its first one
    // holds at once.
    const int late = matcher.addMatcher();
    QVERIFY(matcher.isArmed(late));
    matcher.setStartString(late, hex("FEFE010803"));
    matcher.setEndString(late, hex("FD"));
    matcher.feed(hex("FEFE010803 06 FD"), 0);
    event = matcher.next(0);
    QVERIFY(event);
    // The first matcher now looks for FEFE000801, so only the late one can have taken this frame.
    QCOMPARE(event->matcher, late);
}

void tst_PacketMatcher::closingDisarmsAndKeepsEnabled()
{
    ReceiverMatchers m;
    const int freq = m.id("pdGetFreq");
    m.matcher.setEnabled(m.id("pdGetMode"), false);
    // A start string with two data bytes and no end: the matcher is in the middle of a frame when
    // the port closes.
    m.matcher.feed(hex("FEFE010803 00 00"), 0);
    QCOMPARE(m.drain(0), QStringList{});
    m.matcher.feed(hex("50"), 1);
    m.matcher.close();
    QVERIFY(!m.matcher.isArmed(freq));
    QVERIFY(m.matcher.isEnabled(freq));
    // An end byte fed while closed must not finish the frame that was under way.
    m.matcher.feed(hex("FD"), 2);
    QCOMPARE(m.drain(2), QStringList{});

    m.matcher.open();
    QVERIFY(m.matcher.isArmed(freq));
    // Opening arms the enabled matchers only. This one was switched off before the closing and
    // stays off.
    QVERIFY(!m.matcher.isArmed(m.id("pdGetMode")));
    // The partial frame from before the closing is gone: its tail is passed over.
    m.matcher.feed(hex("46 01 FD FEFE000801 05 02 FD FEFE010803 07 FD"), 3);
    // The mode frame in the middle is passed over too, as its matcher is disabled.
    QCOMPARE(m.drain(3), QStringList{"pdGetFreq 07"});
}

void tst_PacketMatcher::reactionToOneEventHoldsForTheBytesBehindIt()
{
    ReceiverMatchers m;
    const int freq = m.id("pdGetFreq");
    // All three frames are queued before the first event is taken, so the calls below act on bytes
    // that have already been fed.
    m.matcher.feed(hex("FEFE010803 01 FD FEFE010803 02 FD FEFE000800 03 FD"), 0);
    auto first = m.matcher.next(0);
    QVERIFY(first);
    QCOMPARE(first->data, hex("01"));
    m.matcher.setEnabled(freq, false);
    // The queued frame with 02 finds its matcher switched off, and the broadcast behind it is
    // still delivered.
    QCOMPARE(m.drain(0), QStringList{"pdGetFreqTx 03"});

    m.matcher.setEnabled(freq, true);
    m.matcher.feed(hex("FEFE010803 04 FD FEFE010803 05 FD"), 0);
    QVERIFY(m.matcher.next(0));
    // Closing also discards queued bytes, so the frame with 05 is never reported.
    m.matcher.close();
    QCOMPARE(m.drain(0), QStringList{});
}

void tst_PacketMatcher::oversizedFrameIsDropped()
{
    ReceiverMatchers m;
    QByteArray stream = hex("FEFE010803");
    // Exactly the maximum of data bytes, which must still be delivered. The second frame has one
    // byte more and must vanish without an event.
    stream += QByteArray(PacketMatcher::MaximumPacketSize, '\x01');
    stream += hex("FD FEFE010803");
    stream += QByteArray(PacketMatcher::MaximumPacketSize + 1, '\x02');
    stream += hex("FD FEFE010803 03 FD");
    m.matcher.feed(stream, 0);
    const QStringList events = m.drain(0);
    QCOMPARE(events.size(), 2);
    // Each data byte adds three characters, a space and two hex digits: two bytes 01 01 would add
    // " 01 01", which is 6.
    QCOMPARE(events[0].size(), QString("pdGetFreq").size() + 3 * PacketMatcher::MaximumPacketSize);
    // The frame after the dropped one comes through, so the matcher has gone back to searching by
    // itself.
    QCOMPARE(events[1], QString("pdGetFreq 03"));
}

QTEST_MAIN(tst_PacketMatcher)
#include "tst_PacketMatcher.moc"

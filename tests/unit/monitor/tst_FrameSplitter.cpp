// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting the received byte stream into frames, noise runs and collisions, in any split.

#include "monitor/FrameSplitter.h"

#include <QTest>

namespace {

// Turns the pieces a FrameSplitter returns into readable strings, so that whole runs can be
// compared as string lists. The main test feeds chunks of bytes, collects what comes out at once,
// then flushes and checks what was still held. The others check the time stamped on each piece and
// that reset drops held bytes. The splitter keeps state between feeds, so each test starts with a
// fresh one.
QString pieceText(const FrameSplitter::Piece& piece)
{
    // Indexed by the numeric value of the kind, so the order here must match the enum's order.
    static const char* const kinds[] = {"frame", "noise", "collision"};
    return QLatin1String(kinds[int(piece.kind)]) + QLatin1Char(' ')
        + QString::fromLatin1(piece.bytes.toHex(' ').toUpper());
}

QStringList texts(const QList<FrameSplitter::Piece>& pieces)
{
    QStringList result;
    for (const FrameSplitter::Piece& piece : pieces)
        result << pieceText(piece);
    return result;
}

// Joins with spaces to match the hex layout that pieceText produces, which lets the result serve
// both as input and as expected text.
QString repeated(const char* byte, int count)
{
    QStringList bytes;
    for (int i = 0; i < count; ++i)
        bytes << QLatin1String(byte);
    return bytes.join(QLatin1Char(' '));
}

} // namespace

class TestFrameSplitter : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void piecesCarryTheTimeOfTheirLastByte();
    void resetForgetsWhatWasHeld();
};

void TestFrameSplitter::split_data()
{
    // chunks: the bytes as they arrive, chunks separated by "|"; pieces: what the chunks give;
    // held: what flush() gives once the line has gone quiet.
    QTest::addColumn<QString>("chunks");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("held");

    const QString reply = QStringLiteral("FE FE 01 08 03 00 00 50 46 01 FD");
    QTest::newRow("one frame") << "FE FE 08 01 03 FD" << QStringList{"frame FE FE 08 01 03 FD"} << QStringList{};
    QTest::newRow("a frame split over three chunks")
        << "FE FE 01 | 08 03 00 00 50 46 01 | FD" << QStringList{"frame " + reply} << QStringList{};
    QTest::newRow("two frames in one chunk")
        << "FE FE 08 01 03 FD " + reply << QStringList{"frame FE FE 08 01 03 FD", "frame " + reply} << QStringList{};
    QTest::newRow("noise over two chunks is one run before the frame")
        << "12 34 | 56 " + reply << QStringList{"noise 12 34 56", "frame " + reply} << QStringList{};
    QTest::newRow("noise is held until the line goes quiet")
        << "12 | 34 56" << QStringList{} << QStringList{"noise 12 34 56"};
    // A noise run is given out once it reaches 32 bytes, without waiting for quiet; of 40 bytes
    // the other 8 stay held.
    QTest::newRow("a long stretch of noise comes in runs")
        << repeated("55", 40) << QStringList{"noise " + repeated("55", 32)}
        << QStringList{"noise " + repeated("55", 8)};
    QTest::newRow("a collision burst is one collision")
        << "FC FC | FC " + reply << QStringList{"collision FC FC FC", "frame " + reply} << QStringList{};
    // The collision takes the begun frame with it: its six bytes and both FC come out as one
    // piece, and the next FE FE starts afresh.
    QTest::newRow("a frame broken off by a collision")
        << "FE FE 08 01 05 00 FC FC FE FE 08 01 03 FD"
        << QStringList{"collision FE FE 08 01 05 00 FC FC", "frame FE FE 08 01 03 FD"} << QStringList{};
    // A new FE FE inside an unfinished frame ends it, and the abandoned bytes become noise.
    QTest::newRow("a frame cut short by the next one")
        << "FE FE 01 08 03 00 " + reply << QStringList{"noise FE FE 01 08 03 00", "frame " + reply} << QStringList{};
    QTest::newRow("too short for a frame") << "FE FE 08 FD" << QStringList{} << QStringList{"noise FE FE 08 FD"};
    // The two FE bytes nearest the address form the preamble, so the extra one in front is noise.
    QTest::newRow("a third preamble byte")
        << "FE FE FE 08 01 03 FD" << QStringList{"noise FE", "frame FE FE 08 01 03 FD"} << QStringList{};
    QTest::newRow("a lone FE starts nothing")
        << "FE 55 FE FE 08 01 03 FD" << QStringList{"noise FE 55", "frame FE FE 08 01 03 FD"} << QStringList{};
    // 2 preamble bytes, 61 between and the closing FD make 64 bytes in all.
    QTest::newRow("the longest frame") << "FE FE " + repeated("11", 61) + " FD"
                                       << QStringList{"frame FE FE " + repeated("11", 61) + " FD"} << QStringList{};
    // One more byte makes 65, which is no frame. As noise it is cut into runs of 32: FE FE with 30
    // bytes, then 32 bytes, and the FD is left held.
    QTest::newRow("one byte longer than the longest frame is noise")
        << "FE FE " + repeated("11", 62) + " FD"
        << QStringList{"noise FE FE " + repeated("11", 30), "noise " + repeated("11", 32)} << QStringList{"noise FD"};
    // 73 bytes split into 32, 32 and a held rest of 9, the FD included.
    QTest::newRow("an overlong frame is noise")
        << "FE FE " + repeated("11", 70) + " FD"
        << QStringList{"noise FE FE " + repeated("11", 30), "noise " + repeated("11", 32)}
        << QStringList{"noise " + repeated("11", 8) + " FD"};
    QTest::newRow("an unfinished frame at a quiet line")
        << "FE FE 01 08" << QStringList{} << QStringList{"noise FE FE 01 08"};
}

void TestFrameSplitter::split()
{
    QFETCH(QString, chunks);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, held);

    FrameSplitter splitter;
    QStringList got;
    qint64 atNs = 0;
    // fromHex skips the spaces around and between the digits. The splitter is the same for every
    // chunk, so pieces may span chunks.
    for (const QString& chunk : chunks.split(QLatin1Char('|')))
        got << texts(splitter.feed(QByteArray::fromHex(chunk.toLatin1()), ++atNs));
    QCOMPARE(got, pieces);
    // Must be asked before flush, which empties the splitter.
    QCOMPARE(splitter.holdsBytes(), !held.isEmpty());
    QCOMPARE(texts(splitter.flush()), held);
    QVERIFY(!splitter.holdsBytes());
}

void TestFrameSplitter::piecesCarryTheTimeOfTheirLastByte()
{
    FrameSplitter splitter;
    // Nothing comes out yet, although the noise 12 34 has already been ended by FE FE: it is held
    // along with the unfinished frame.
    QVERIFY(splitter.feed(QByteArray::fromHex("1234FEFE0108"), 100).isEmpty());
    const auto pieces = splitter.feed(QByteArray::fromHex("0300005046"), 200) + splitter.feed("\x01\xFD", 300);
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(pieces[0].atNs, 100); // the noise ended where the frame began
    // The frame carries the time of the feed that brought its FD, not the 100 at which its
    // preamble arrived.
    QCOMPARE(pieces[1].atNs, 300);
}

void TestFrameSplitter::resetForgetsWhatWasHeld()
{
    FrameSplitter splitter;
    // Leaves both a noise byte and an unfinished frame inside the splitter.
    splitter.feed(QByteArray::fromHex("55FEFE0108"), 1);
    splitter.reset();
    QVERIFY(!splitter.holdsBytes());
    // The rest of that frame is no frame on its own.
    QVERIFY(splitter.feed(QByteArray::fromHex("0300005046 01FD"), 2).isEmpty());
    // Had the held FE FE 01 08 survived the reset, these seven bytes would have completed a frame.
    // Without a preamble the FD closes nothing, and they wait as noise until the flush.
    QCOMPARE(texts(splitter.flush()), QStringList{"noise 03 00 00 50 46 01 FD"});
}

QTEST_GUILESS_MAIN(TestFrameSplitter)
#include "tst_FrameSplitter.moc"

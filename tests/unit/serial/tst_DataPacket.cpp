// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/ComPort.h"
#include "platform/serial/DataPacket.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/PseudoTerminal.h"

#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// Follows bytes from the far end of a pseudo-terminal through ComPort to the DataPacket matchers,
// which report frames and time-outs by signal. Line puts a reply matcher and a broadcast matcher
// on one port, and a test writes frames to the terminal and runs the event loop until the expected
// signals are in. To show that something does not happen, a test waits a little longer and
// compares the counts again. Several tests act from inside a packet handler, where closing,
// deleting, disabling, waiting or throwing must take effect on bytes that came in the same write.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A port on a fresh pseudo-terminal with the window's frequency-reply and frequency-broadcast
// matchers on it.
struct Line
{
    // Members are destroyed in reverse order, so the port goes before the terminal it is opened
    // on.
    PseudoTerminal terminal;
    ComPort port;
    // The initialisers use port, which therefore has to be declared above both matchers.
    DataPacket* reply = new DataPacket(&port, &port);
    DataPacket* broadcast = new DataPacket(&port, &port);

    // The port is left closed, so a test can connect its spies and handlers before the first byte
    // can arrive.
    Line()
    {
        port.setComNumber(terminal.comNumber());
        reply->setObjectName("pdGetFreq");
        reply->setStartString(hex("FEFE010803"));
        reply->setEndString(hex("FD"));
        broadcast->setObjectName("pdGetFreqTx");
        broadcast->setStartString(hex("FEFE000800"));
        broadcast->setEndString(hex("FD"));
        // Only the broadcast matcher gets a time-out here. The tests that wait for one use 275 ms
        // as their measure.
        broadcast->setTimeout(275);
    }
};

} // namespace

class tst_DataPacket : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void replyIsMatchedAndDelivered();
    void replySplitAcrossReadsIsOnePacket();
    void timeoutFiresWithoutFurtherBytes();
    void frameEndWaitingUnreadIsInTime();
    void startStringWrittenWhileClosedHoldsFromTheNextOpening();
    void closingDisarmsAndDropsThePartialFrame();
    void handlerClosingThePortStopsDelivery();
    void handlerWaitingInTheEventLoopStillReceives();
    void handlerDeletingItsMatcher();
    void handlerSwitchingOffAMatcherHoldsForBytesAlreadyRead();
    void handlerErrorIsShownAndMatchingGoesOn();
    void portDestroyedBeforeItsMatchers();
};

void tst_DataPacket::initTestCase()
{
    if (!PseudoTerminal().isValid())
        QSKIP("this machine gives no pseudo-terminals");
}

void tst_DataPacket::replyIsMatchedAndDelivered()
{
    Line line;
    QSignalSpy packets(line.reply, &DataPacket::packet);
    QSignalSpy texts(line.reply, &DataPacket::stringPacket);
    QSignalSpy broadcasts(line.broadcast, &DataPacket::packet);
    line.port.open();

    // Our own request's echo comes first on a one-wire bus and is passed over.
    line.terminal.write(hex("FEFE080103FD FEFE010803 0000504601 FD"));
    QTRY_COMPARE(packets.count(), 1);
    // Start string and end string are cut off: FEFE010803 and FD go, and the five bytes between
    // them stay.
    QCOMPARE(packets.first().first().toByteArray(), hex("0000504601"));
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.first().first().toString(), QString::fromLatin1(hex("0000504601")));
    // Gives a duplicate or a stray broadcast match the time to appear before the counts are
    // compared again.
    QTest::qWait(50);
    QCOMPARE(packets.count(), 1);
    QCOMPARE(broadcasts.count(), 0);
}

void tst_DataPacket::replySplitAcrossReadsIsOnePacket()
{
    Line line;
    QSignalSpy packets(line.reply, &DataPacket::packet);
    line.port.open();
    // The cuts fall inside the start string, inside the data, and between one frame's end and the
    // next one's start. The first piece adds a surplus FE, and the second frame carries FE as
    // data.
    for (const char* piece : {"FE", "FEFE01", "0803 00", "00504601", "FD FEFE0108", "03 FE FD"}) {
        line.terminal.write(hex(piece));
        // Runs the event loop between writes, so that the pieces are not simply collected into one
        // read.
        QTest::qWait(20);
    }
    QTRY_COMPARE(packets.count(), 2);
    QCOMPARE(packets.at(0).first().toByteArray(), hex("0000504601"));
    QCOMPARE(packets.at(1).first().toByteArray(), hex("FE"));
}

void tst_DataPacket::timeoutFiresWithoutFurtherBytes()
{
    Line line;
    QSignalSpy timeouts(line.broadcast, &DataPacket::timeout);
    QSignalSpy packets(line.broadcast, &DataPacket::packet);
    line.port.open();

    QElapsedTimer sinceStart;
    // Started before the write, as the deadline counts from the arrival of the start string, which
    // can only be later.
    sinceStart.start();
    line.terminal.write(hex("FEFE000800 0010"));
    QTRY_COMPARE_WITH_TIMEOUT(timeouts.count(), 1, 5000);
    // Measured from before the bytes were written, so it can only come out long.
    QVERIFY2(sinceStart.elapsed() >= 274, qPrintable(QString::number(sinceStart.elapsed())));
    // A time-out switches the matcher off, and only setEnabled(true) brings it back.
    QVERIFY(!line.broadcast->isEnabled());

    // Off until enabled again: the rest of the frame and a whole new one are passed over.
    line.terminal.write(hex("0045 FD FEFE000800 01 FD"));
    QTest::qWait(100);
    QCOMPARE(packets.count(), 0);
    QCOMPARE(timeouts.count(), 1);

    // The search starts afresh: only the frame written from here on is delivered, and nothing of
    // the earlier ones.
    line.broadcast->setEnabled(true);
    line.terminal.write(hex("FEFE000800 02 FD"));
    QTRY_COMPARE(packets.count(), 1);
    QCOMPARE(packets.first().first().toByteArray(), hex("02"));
}

void tst_DataPacket::frameEndWaitingUnreadIsInTime()
{
    // The program was busy past the frame's deadline while the rest of the frame came: it waits
    // unread on the line, and it came in time.
    Line line;
    QSignalSpy timeouts(line.broadcast, &DataPacket::timeout);
    QSignalSpy packets(line.broadcast, &DataPacket::packet);
    QSignalSpy arrived(&line.port, &ComPort::bytesArrived);
    line.port.open();

    line.terminal.write(hex("FEFE000800 0010"));
    // The first part must have been read before the rest is written, otherwise both could arrive
    // together and no deadline would be pending.
    QTRY_COMPARE(arrived.count(), 1);
    QCoreApplication::processEvents(); // the start is matched and its deadline set
    line.terminal.write(hex("0045 FD"));
    // Blocks the thread without running the event loop. After 600 ms the 275 ms deadline has
    // passed and the frame's end is waiting too, so the matcher has to look at the unread bytes
    // before it declares a time-out.
    QThread::msleep(600);
    QTRY_COMPARE(packets.count(), 1);
    QCOMPARE(packets.first().first().toByteArray(), hex("00100045"));
    // A time-out that was merely delayed would still come out during this wait.
    QTest::qWait(400);
    QCOMPARE(timeouts.count(), 0);
}

void tst_DataPacket::startStringWrittenWhileClosedHoldsFromTheNextOpening()
{
    Line line;
    QSignalSpy packets(line.broadcast, &DataPacket::packet);
    line.broadcast->setStartString(hex("FEFEE008"));
    // Opening once arms the matcher with the first start string, so the test also proves that
    // closing lets go of it.
    line.port.open();
    line.port.close();
    line.broadcast->setStartString(hex("FEFE000800"));
    QCOMPARE(line.broadcast->startString(), hex("FEFE000800"));
    line.port.open();
    // The frame with the old start string comes first. If the old string were still in force, 01
    // would be delivered instead of 02.
    line.terminal.write(hex("FEFEE008 01 FD FEFE000800 02 FD"));
    QTRY_COMPARE(packets.count(), 1);
    QCOMPARE(packets.first().first().toByteArray(), hex("02"));
}

void tst_DataPacket::closingDisarmsAndDropsThePartialFrame()
{
    Line line;
    QSignalSpy packets(line.reply, &DataPacket::packet);
    line.port.open();
    line.terminal.write(hex("FEFE010803 0000"));
    // Time for the port to read the partial frame, so that closing has something to drop.
    QTest::qWait(50);
    line.port.close();
    // Closing ends the search but leaves the enabled state alone, so the next opening arms the
    // matcher without further calls.
    QVERIFY(line.reply->isEnabled());
    line.port.open();
    // If the partial frame had survived, this tail would complete it as 0000504601.
    line.terminal.write(hex("504601 FD"));
    QTest::qWait(100);
    QCOMPARE(packets.count(), 0);
    line.terminal.write(hex("FEFE010803 07 FD"));
    QTRY_COMPARE(packets.count(), 1);
    QCOMPARE(packets.first().first().toByteArray(), hex("07"));
}

void tst_DataPacket::handlerClosingThePortStopsDelivery()
{
    Line line;
    QList<QByteArray> received;
    connect(line.reply, &DataPacket::packet, this, [&](const QByteArray& data) {
        received << data;
        // Both frames were written together, so the second may already have been read when the
        // port closes. It must not be delivered even then.
        line.port.close();
    });
    line.port.open();
    line.terminal.write(hex("FEFE010803 01 FD FEFE010803 02 FD"));
    QTRY_COMPARE(received.size(), 1);
    QTest::qWait(100);
    QCOMPARE(received, QList<QByteArray>{hex("01")});
    QVERIFY(!line.port.isOpen());
}

void tst_DataPacket::handlerWaitingInTheEventLoopStillReceives()
{
    // As the window's wait for a reply does: a handler that runs the event loop until another
    // packet has come. It must come during the wait, once, and in order.
    Line line;
    QList<QByteArray> received;
    bool answeredDuringWait = false;
    connect(line.reply, &DataPacket::packet, this, [&](const QByteArray& data) {
        received << data;
        // Only the first packet waits. The nested calls for 02 and 03 record their data and return
        // here, which keeps the recursion one level deep.
        if (data != hex("01"))
            return;
        // Written from inside the handler, so 03 can only be received if the port goes on reading
        // during the wait.
        line.terminal.write(hex("FEFE010803 03 FD"));
        QElapsedTimer waited;
        waited.start();
        // Gives up after 3 s. The 50 ms limit on each turn makes sure the elapsed time is looked
        // at again even when no event comes.
        while (received.size() < 3 && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        answeredDuringWait = received.size() == 3;
    });
    line.port.open();
    line.terminal.write(hex("FEFE010803 01 FD FEFE010803 02 FD"));
    // Accepts more than three, so that a packet delivered twice ends in the list comparison below,
    // which shows the contents.
    QTRY_VERIFY(received.size() >= 3);
    QTest::qWait(100);
    QVERIFY(answeredDuringWait);
    QCOMPARE(received, (QList<QByteArray>{hex("01"), hex("02"), hex("03")}));
}

void tst_DataPacket::handlerDeletingItsMatcher()
{
    Line line;
    QSignalSpy broadcasts(line.broadcast, &DataPacket::packet);
    int replies = 0;
    connect(line.reply, &DataPacket::packet, this, [&] {
        ++replies;
        // The sender is deleted during its own signal, so the delivery code must not touch it
        // after the handler returns.
        delete line.reply;
        line.reply = nullptr;
    });
    line.port.open();
    line.terminal.write(hex("FEFE010803 01 FD FEFE010803 02 FD FEFE000800 03 FD"));
    // The broadcast lies behind two replies in the same write. Its arrival proves that matching
    // went on after the deletion, and that the second reply found no taker.
    QTRY_COMPARE(broadcasts.count(), 1);
    QCOMPARE(replies, 1);
    QCOMPARE(broadcasts.first().first().toByteArray(), hex("03"));
}

void tst_DataPacket::handlerSwitchingOffAMatcherHoldsForBytesAlreadyRead()
{
    Line line;
    QSignalSpy broadcasts(line.broadcast, &DataPacket::packet);
    int replies = 0;
    connect(line.reply, &DataPacket::packet, this, [&] {
        ++replies;
        line.broadcast->setEnabled(false);
    });
    line.port.open();
    line.terminal.write(hex("FEFE000800 01 FD FEFE010803 02 FD FEFE000800 03 FD FEFE010803 04 FD"));
    // The second reply, 04, comes after broadcast 03 in the stream. Once it has been counted, 03
    // has been passed over for good and needs no extra wait.
    QTRY_COMPARE(replies, 2);
    QCOMPARE(broadcasts.count(), 1);
    QCOMPARE(broadcasts.first().first().toByteArray(), hex("01"));
}

void tst_DataPacket::handlerErrorIsShownAndMatchingGoesOn()
{
    MessageRecorder recorder;
    Line line;
    QList<QByteArray> received;
    connect(line.reply, &DataPacket::packet, this, [&](const QByteArray& data) {
        // Recorded before the throw, so the list shows both calls although neither handler
        // finishes.
        received << data;
        throw std::runtime_error("handler failed");
    });
    line.port.open();
    line.terminal.write(hex("FEFE010803 01 FD FEFE010803 02 FD"));
    QTRY_COMPARE(received.size(), 2);
    // One message for each exception, in order. The first exception neither reaches the event loop
    // nor costs the second frame.
    QCOMPARE(recorder.errors, (QStringList{"handler failed", "handler failed"}));
    QVERIFY(line.reply->isEnabled());
}

void tst_DataPacket::portDestroyedBeforeItsMatchers()
{
    auto port = std::make_unique<ComPort>();
    // Lives on the stack with no parent, so it outlasts the port that is destroyed below.
    DataPacket packet(port.get());
    packet.setStartString(hex("FEFE010803"));
    port.reset();
    // From here on the matcher has no port to talk to. Its setters must still store the values and
    // its getters must return them.
    packet.setEnabled(false);
    packet.setStartString(hex("FEFE000800"));
    QCOMPARE(packet.startString(), hex("FEFE000800"));
    QVERIFY(!packet.isEnabled());
}

QTEST_MAIN(tst_DataPacket)
#include "tst_DataPacket.moc"

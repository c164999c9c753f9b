// SPDX-License-Identifier: GPL-3.0-or-later
// Every frame named in words, and the frames this program does not use named by their command.

#include "monitor/FrameDescriber.h"

#include <QTest>

// Feeds hex-coded frames to describeFrame and compares the wording, one data row per case, then
// checks the separate functions for echoes, noise and collisions. The rows cover both directions,
// broadcasts to address 00, other addresses, and frames whose command or data is not understood,
// which must still yield a text that shows the raw values.
class TestFrameDescriber : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void echoesNoiseAndCollisions();
};

void TestFrameDescriber::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("meaning");

    // After FE FE come the destination, the sender, the command and the data, closed by FD.
    // Frequency bytes are decimal digit pairs, lowest pair first: 00 00 50 46 01 reads backwards
    // as 01 46 50 00 00, which is 146,500,000 Hz.
    QTest::newRow("set frequency") << QByteArray("FEFE0801050000504601FD") << "set frequency 146.500.0 MHz";
    QTest::newRow("set frequency, lowest seven digits")
        << QByteArray("FEFE0801050000002500FD") << "set frequency 25.000.0 MHz";
    QTest::newRow("frequency reply") << QByteArray("FEFE0108030000504601FD") << "frequency reply 146.500.0 MHz";
    QTest::newRow("frequency reply, 100 Hz digit")
        << QByteArray("FEFE0108030070504601FD") << "frequency reply 146.507.0 MHz";
    // The last byte carries the highest digits: 12 after 40 gives 12 40 00 00 00, or 1,240,000,000
    // Hz.
    QTest::newRow("frequency broadcast above 1 GHz")
        << QByteArray("FEFE0008000000004012FD") << "frequency broadcast 1240.000.0 MHz";
    QTest::newRow("mode broadcast FM narrow") << QByteArray("FEFE0008010502FD") << "mode broadcast FM narrow";
    // Mode data is matched as a whole: 05 02 is FM narrow and 05 alone is FM wide, but 05 01
    // matches neither, so its bytes are shown instead of the nearest mode.
    QTest::newRow("mode broadcast unknown")
        << QByteArray("FEFE0008010501FD") << "mode broadcast of an unknown mode, data 05 01";
    QTest::newRow("mode reply") << QByteArray("FEFE01080402FD") << "mode reply AM";
    QTest::newRow("read frequency") << QByteArray("FEFE080103FD") << "read-frequency request";
    // The address is added to the text only when it is not the usual 08.
    QTest::newRow("read frequency, other address") << QByteArray("FEFE100103FD") << "read-frequency request to 10";
    QTest::newRow("read mode") << QByteArray("FEFE080104FD") << "read-mode request";
    QTest::newRow("set mode SSB") << QByteArray("FEFE0801060500FD") << "set mode SSB";
    QTest::newRow("set mode FM wide") << QByteArray("FEFE08010605FD") << "set mode FM wide";
    QTest::newRow("reply without data") << QByteArray("FEFE010803FD") << "frequency reply without a frequency";
    // Read as digits this would be 9,900,000,000 Hz. It must be reported as no frequency, with its
    // bytes, and not as a wrapped-around number.
    QTest::newRow("reply beyond what a frequency holds")
        << QByteArray("FEFE0108030000000099FD") << "frequency reply without a frequency, data 00 00 00 00 99";
    QTest::newRow("select VFO") << QByteArray("FEFE080107FD") << "select VFO";
    QTest::newRow("select memory mode") << QByteArray("FEFE080108FD") << "select memory mode";
    // The channel is also a decimal digit pair, so byte 12 means twelve and not eighteen.
    QTest::newRow("select channel") << QByteArray("FEFE08010812FD") << "select channel 12";
    QTest::newRow("select channel 99, other address") << QByteArray("FEFE10010899FD") << "select channel 99 to 10";
    // 1A is not a pair of decimal digits, so the frame falls back to the general wording with
    // command, addresses and data.
    QTest::newRow("select channel past the last")
        << QByteArray("FEFE0801081AFD") << "command 08 from 01 to 08, data 1A";
    // Channel numbers start at 1, so 00 gets the general wording too.
    QTest::newRow("select channel 0") << QByteArray("FEFE08010800FD") << "command 08 from 01 to 08, data 00";
    QTest::newRow("memory write") << QByteArray("FEFE080109FD") << "memory write";
    QTest::newRow("memory clear") << QByteArray("FEFE08010BFD") << "memory clear";
    // Command 09 counts as a memory write only when it carries no data.
    QTest::newRow("memory write with data") << QByteArray("FEFE08010901FD") << "command 09 from 01 to 08, data 01";
    QTest::newRow("acknowledged") << QByteArray("FEFE0108FBFD") << "done (FB)";
    QTest::newRow("refused") << QByteArray("FEFE0108FAFD") << "refused (FA)";
    QTest::newRow("another command") << QByteArray("FEFE01081A05FD") << "command 1A from 08 to 01, data 05";
    QTest::newRow("another controller's command")
        << QByteArray("FEFE08011C00FD") << "command 1C from 01 to 08, data 00";
    // With a single byte between preamble and FD there is no room for sender and command.
    QTest::newRow("not a frame") << QByteArray("FEFE08FD") << "not a frame";
}

void TestFrameDescriber::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, meaning);
    QCOMPARE(describeFrame(QByteArray::fromHex(frame)), meaning);
}

void TestFrameDescriber::echoesNoiseAndCollisions()
{
    QCOMPARE(describeEcho(QByteArray::fromHex("FEFE080103FD")), "echo of our read-frequency request");
    QCOMPARE(describeNoise(QByteArray::fromHex("123456")), "noise, 3 bytes that form no frame");
    QCOMPARE(describeNoise(QByteArray::fromHex("12")), "noise, 1 byte that forms no frame");
    QCOMPARE(describeCollision(QByteArray::fromHex("FCFC")), "collision (FC)");
    // The count covers the bytes before the collision mark: FE FE 08 01 05 00 makes six, and FC is
    // left out.
    QCOMPARE(describeCollision(QByteArray::fromHex("FEFE08010500FC")), "collision (FC) after 6 bytes of a frame");
}

QTEST_GUILESS_MAIN(TestFrameDescriber)
#include "tst_FrameDescriber.moc"

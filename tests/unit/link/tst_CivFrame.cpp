// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/CivFrame.h"
#include "platform/application/Errors.h"

#include <QTest>

using namespace CivFrame;

// Fixes the bytes of the commands sent to the receiver and the meaning of the data it sends back.
// Frequencies go out as counts of 100 Hz and come back as hertz, in both cases as decimal digit
// pairs with the lowest pair first. Modes go out through modeSetting and come back through
// decodeMode. Input that cannot be encoded throws, while data that cannot be decoded gives an
// empty optional. The functions are called directly, without a port.
class TestCivFrame : public QObject
{
    Q_OBJECT

private slots:
    void setFrequencyFrame_data();
    void setFrequencyFrame();
    void setFrequencyRefused_data();
    void setFrequencyRefused();
    void decodesFrequency_data();
    void decodesFrequency();
    void modeSettings_data();
    void modeSettings();
    void decodesMode_data();
    void decodesMode();
    void requestFrames();
};

void TestCivFrame::setFrequencyFrame_data()
{
    QTest::addColumn<qint32>("units");
    QTest::addColumn<QByteArray>("frame");
    // 1,234,567 units are 123,456,700 Hz, or 01 23 45 67 00 in pairs, sent in reverse as 00 67 45
    // 23 01. Before them stand the preamble FE FE, the receiver's address 08, the controller's 01
    // and command 05; FD ends the frame.
    QTest::newRow("seven digits") << 1234567 << QByteArray::fromHex("FEFE0801050067452301FD");
    QTest::newRow("six digits get a leading zero") << 250000 << QByteArray::fromHex("FEFE0801050000002500FD");
    QTest::newRow("highest seven digits") << 9999999 << QByteArray::fromHex("FEFE0801050099999909FD");
    // The eighth digit is dropped, so the frame is the same as for 1234567.
    QTest::newRow("eight digits: first seven count") << 12345678 << QByteArray::fromHex("FEFE0801050067452301FD");
    QTest::newRow("145.5 MHz up one MHz") << 1465000 << QByteArray::fromHex("FEFE0801050000504601FD");
    QTest::newRow("lowest seven-digit count") << 1000000 << QByteArray::fromHex("FEFE0801050000000001FD");
    QTest::newRow("lowest six-digit count") << 100000 << QByteArray::fromHex("FEFE0801050000001000FD");
}

void TestCivFrame::setFrequencyFrame()
{
    QFETCH(qint32, units);
    QFETCH(QByteArray, frame);
    // Compared as spaced hex, so that a failure prints readable bytes.
    QCOMPARE(setFrequency(units).toHex(' '), frame.toHex(' '));
}

void TestCivFrame::setFrequencyRefused_data()
{
    QTest::addColumn<qint32>("units");
    // Seven digits long without its sign, so the length alone would not refuse it.
    QTest::newRow("negative") << -5000000;
    QTest::newRow("negative small") << -1;
    // One below the lowest accepted count, 100000.
    QTest::newRow("five digits is too short") << 99999;
    QTest::newRow("zero") << 0;
}

void TestCivFrame::setFrequencyRefused()
{
    QFETCH(qint32, units);
    QVERIFY_THROWS_EXCEPTION(ConversionError, setFrequency(units));
}

void TestCivFrame::decodesFrequency_data()
{
    QTest::addColumn<QByteArray>("data");
    // The optional keeps a decoded 0 Hz apart from data that gives no frequency.
    QTest::addColumn<std::optional<qint32>>("hertz");
    QTest::newRow("five bytes") << QByteArray::fromHex("0067452301") << std::optional<qint32>(123456700);
    // The first byte would hold the 10 and 1 Hz digits; its 55 adds nothing to the result.
    QTest::newRow("first byte ignored") << QByteArray::fromHex("5567452301") << std::optional<qint32>(123456700);
    QTest::newRow("145 MHz") << QByteArray::fromHex("0000004501") << std::optional<qint32>(145000000);
    // Weights count from the first byte, so with four bytes the last one stands for millions: 01
    // 45 00 00 is 1,450,000 Hz.
    QTest::newRow("four bytes") << QByteArray::fromHex("00004501") << std::optional<qint32>(1450000);
    QTest::newRow("one byte") << QByteArray::fromHex("99") << std::optional<qint32>(0);
    QTest::newRow("empty") << QByteArray() << std::optional<qint32>(0);
    QTest::newRow("GHz digit") << QByteArray::fromHex("0000502411") << std::optional<qint32>(1124500000);
    // The low half of the fifth byte weighs 100,000,000, and A counts as ten of them.
    QTest::newRow("nibble above nine counts at its value")
        << QByteArray::fromHex("000000000A") << std::optional<qint32>(1000000000);
    // The next 100 Hz step, 2,147,483,700, is past the qint32 limit of 2,147,483,647.
    QTest::newRow("largest that fits") << QByteArray::fromHex("0036484721") << std::optional<qint32>(2147483600);
    QTest::newRow("2^31 Hz or more gives nothing") << QByteArray::fromHex("0000000022") << std::optional<qint32>();
    QTest::newRow("0xFF nibbles give nothing") << QByteArray::fromHex("FFFFFFFFFF") << std::optional<qint32>();
    // The weights of so many digits outgrow 64 bits as well, so the sum must not wrap round to a
    // plausible frequency.
    QTest::newRow("long frame cannot overflow") << QByteArray(40, char(0x99)) << std::optional<qint32>();
    // Length alone is no reason to refuse: zeros add nothing at whatever weight.
    QTest::newRow("long frame of zeros") << QByteArray(40, char(0x00)) << std::optional<qint32>(0);
}

void TestCivFrame::decodesFrequency()
{
    QFETCH(QByteArray, data);
    QFETCH(std::optional<qint32>, hertz);
    QCOMPARE(decodeFrequency(data), hertz);
}

void TestCivFrame::modeSettings_data()
{
    QTest::addColumn<TReceiverMode>("mode");
    QTest::addColumn<QByteArray>("data");
    // The mode that really results, which differs from the one asked for in the CW, LSB and USB
    // rows.
    QTest::addColumn<TReceiverMode>("result");
    QTest::addColumn<int>("item");
    QTest::newRow("AM") << rmAM << QByteArray::fromHex("02") << rmAM << 0;
    QTest::newRow("FM wide") << rmFMW << QByteArray::fromHex("05") << rmFMW << 1;
    QTest::newRow("FM narrow") << rmFMN << QByteArray::fromHex("0502") << rmFMN << 2;
    QTest::newRow("SSB") << rmSSB << QByteArray::fromHex("0500") << rmSSB << 3;
    // CW, LSB and USB have no data of their own here. They send the bytes of SSB, and the caller
    // is told rmSSB.
    QTest::newRow("CW goes as SSB") << rmCW << QByteArray::fromHex("0500") << rmSSB << 3;
    QTest::newRow("LSB goes as SSB") << rmLSB << QByteArray::fromHex("0500") << rmSSB << 3;
    QTest::newRow("USB goes as SSB") << rmUSB << QByteArray::fromHex("0500") << rmSSB << 3;
}

void TestCivFrame::modeSettings()
{
    QFETCH(TReceiverMode, mode);
    QFETCH(QByteArray, data);
    QFETCH(TReceiverMode, result);
    QFETCH(int, item);
    const auto setting = modeSetting(mode);
    // Must hold before the optional is dereferenced below.
    QVERIFY(setting);
    QCOMPARE(setting->data.toHex(' '), data.toHex(' '));
    QCOMPARE(setting->mode, result);
    QCOMPARE(setting->selectorItem, item);
    // Power off is no mode to send and has no setting; this does not depend on the row.
    QVERIFY(!modeSetting(rmPowerOff));
}

void TestCivFrame::decodesMode_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<std::optional<TReceiverMode>>("mode");
    using M = std::optional<TReceiverMode>;
    QTest::newRow("02 AM") << QByteArray::fromHex("02") << M(rmAM);
    QTest::newRow("05 FMW") << QByteArray::fromHex("05") << M(rmFMW);
    QTest::newRow("05 02 FMN") << QByteArray::fromHex("0502") << M(rmFMN);
    QTest::newRow("05 00 SSB") << QByteArray::fromHex("0500") << M(rmSSB);
    // The first two bytes alone would mean rmFMN. With a third, the 05 is read by itself and gives
    // rmFMW.
    QTest::newRow("three bytes: only the first counts") << QByteArray::fromHex("050200") << M(rmFMW);
    // Hex 32 is 50 in decimal and gives the same mode as the two bytes 05 00.
    QTest::newRow("one byte of value 50") << QByteArray::fromHex("32") << M(rmSSB);
    QTest::newRow("05 01 nothing") << QByteArray::fromHex("0501") << M();
    QTest::newRow("03 nothing") << QByteArray::fromHex("03") << M();
    QTest::newRow("06 nothing") << QByteArray::fromHex("06") << M();
    QTest::newRow("empty nothing") << QByteArray() << M();
    QTest::newRow("two bytes beyond a byte's range") << QByteArray::fromHex("FFFF") << M();
}

void TestCivFrame::decodesMode()
{
    QFETCH(QByteArray, data);
    QFETCH(std::optional<TReceiverMode>, mode);
    QCOMPARE(decodeMode(data), mode);
}

void TestCivFrame::requestFrames()
{
    // The argument is the receiver's address, the third byte; the controller's 01 follows it.
    QCOMPARE(readFrequency(0x08).toHex(' '), QByteArray("fe fe 08 01 03 fd"));
    QCOMPARE(readFrequency(0x10).toHex(' '), QByteArray("fe fe 10 01 03 fd"));
    QCOMPARE(head(0x10).toHex(' '), QByteArray("fe fe 10 01"));
    // In frames from the receiver the addresses change places: the addressee 01 first, then the
    // sender 08. The result is just the beginning of a frame, without data or FD.
    QCOMPARE(fromReceiver(ControllerAddress, ReadFrequency).toHex(' '), QByteArray("fe fe 01 08 03"));
    QCOMPARE(fromReceiver(BroadcastAddress, ModeBroadcast).toHex(' '), QByteArray("fe fe 00 08 01"));
}

QTEST_APPLESS_MAIN(TestCivFrame)
#include "tst_CivFrame.moc"

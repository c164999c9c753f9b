// SPDX-License-Identifier: GPL-3.0-or-later
// The limits on one browser's messages and one address's connections, on a clock the test turns.

#include "web/PeerGate.h"
#include "web/RateLimit.h"

#include <QTest>

class tst_RateLimit : public QObject
{
    Q_OBJECT

private slots:
    void burstThenRate_data();
    void burstThenRate();
    void clockGoingBackGivesNothing();
    void peersAreCountedApart();
};

void tst_RateLimit::burstThenRate_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<int>("taken"); // of 100 asked for at once, after a burst of 10 at 0 ms
    QTest::newRow("at once: nothing left") << 0 << 0;
    QTest::newRow("a tenth of a second: one more") << 100 << 1;
    QTest::newRow("half a second: five") << 500 << 5;
    QTest::newRow("long rested: the burst, no more") << 60'000 << 10;
}

void tst_RateLimit::burstThenRate()
{
    QFETCH(int, afterMs);
    QFETCH(int, taken);
    RateLimit limit(10, 10);
    for (int i = 0; i < 10; ++i)
        QVERIFY(limit.take(0));
    QVERIFY(!limit.take(0));
    int count = 0;
    for (int i = 0; i < 100; ++i)
        count += limit.take(afterMs) ? 1 : 0;
    QCOMPARE(count, taken);
}

void tst_RateLimit::clockGoingBackGivesNothing()
{
    RateLimit limit(1, 1);
    QVERIFY(limit.take(10'000));
    QVERIFY(!limit.take(0));
    QVERIFY(!limit.take(10'500));
    QVERIFY(limit.take(11'000));
}

void tst_RateLimit::peersAreCountedApart()
{
    PeerGate gate;
    const QHostAddress flooding(QStringLiteral("192.0.2.7"));
    const QHostAddress other(QStringLiteral("2001:db8::1"));
    int admitted = 0;
    for (int i = 0; i < 1000; ++i)
        admitted += gate.admit(flooding, 0) ? 1 : 0;
    QCOMPARE(admitted, int(PeerGate::BurstConnections));
    QVERIFY(gate.admit(other, 0));
    QVERIFY(!gate.admit(flooding, 10));
    QVERIFY(gate.admit(flooding, 1000));
    // Many addresses seen once each: the gate forgets the rested ones instead of growing.
    for (int i = 0; i < 5000; ++i)
        QVERIFY(gate.admit(QHostAddress(quint32(0x0A000000 + i)), 100'000 + i * 1000));
}

QTEST_MAIN(tst_RateLimit)
#include "tst_RateLimit.moc"

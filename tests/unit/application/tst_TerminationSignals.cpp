// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that end the program arrive as a Qt signal in the event loop, and the handlers
// that were there before come back afterwards.

#include "platform/application/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void deliversInTheEventLoop_data();
    void deliversInTheEventLoop();
    void putsBackThePreviousHandler();
};

void TestTerminationSignals::deliversInTheEventLoop_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestTerminationSignals::deliversInTheEventLoop()
{
    QFETCH(int, number);
    TerminationSignals signalsToEnd;
    QSignalSpy spy(&signalsToEnd, &TerminationSignals::received);

    QCOMPARE(::raise(number), 0);
    // Nothing is delivered inside the handler itself, only from the event loop.
    QCOMPARE(spy.count(), 0);
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), number);
}

namespace {
volatile std::sig_atomic_t hupSeen = 0;
extern "C" void noteHup(int)
{
    hupSeen = 1;
}
} // namespace

void TestTerminationSignals::putsBackThePreviousHandler()
{
    const auto before = std::signal(SIGHUP, noteHup);
    {
        TerminationSignals signalsToEnd;
        QSignalSpy spy(&signalsToEnd, &TerminationSignals::received);
        ::raise(SIGHUP);
        QVERIFY(spy.wait(10000));
        QCOMPARE(hupSeen, 0);
    }
    ::raise(SIGHUP);
    QCOMPARE(hupSeen, 1);
    std::signal(SIGHUP, before);
}

QTEST_MAIN(TestTerminationSignals)
#include "tst_TerminationSignals.moc"

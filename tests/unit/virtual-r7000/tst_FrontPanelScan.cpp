// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual receiver's front-panel scan: the dial's path and pace, its stops on the active
// frequencies, a broadcast for every move, and the commands it refuses.

#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/FrontPanelScan.h"
#include "tools/virtual-r7000/VirtualR7000.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Where the dial went, and when.
struct DialMove
{
    qint64 hz;
    // Counted from the recorder's construction, so it is the difference between two moves that
    // matters.
    qint64 atMs;
};

// Stores each dial move with its time and counts the frequency broadcasts apart from them, so that
// a test can compare the two. The lambdas capture this without a context object, so the radio must
// emit nothing once the recorder is gone.
class DialRecorder
{
public:
    explicit DialRecorder(VirtualR7000& radio)
    {
        m_clock.start();
        QObject::connect(&radio, &VirtualR7000::frequencyChanged, [this](qint64 hz) {
            moves.append({hz, m_clock.elapsed()});
        });
        QObject::connect(&radio, &VirtualR7000::frameSent, [this](const QByteArray& frame) {
            // Receiver 00, sender 08 and command 00 mark a frequency broadcast. The match holds
            // only while the radio keeps address 08.
            if (frame.startsWith(QByteArray::fromHex("FEFE000800")))
                ++broadcasts;
        });
    }

    // Drops the times, so that the order of frequencies can be compared with a plain list.
    QList<qint64> path() const
    {
        QList<qint64> frequencies;
        for (const DialMove& move : moves)
            frequencies.append(move.hz);
        return frequencies;
    }

    QList<DialMove> moves;
    int broadcasts = 0;

private:
    QElapsedTimer m_clock;
};

} // namespace

class TestFrontPanelScan : public QObject
{
    Q_OBJECT

private slots:
    void scansAndStopsOnActiveFrequencies();
    void burstComesAndGoes();
    void refused_data();
    void refused();
    void namedInTheHelp();
};

// Records a live scan over five frequencies until it has wrapped round, then checks the path, the
// broadcasts and the time between moves. It runs in real time and includes one full rest.
void TestFrontPanelScan::scansAndStopsOnActiveFrequencies()
{
    VirtualR7000 radio;
    // The radio starts at 145 MHz, which is also the bottom of the scan. Tuning away first makes
    // the jump there a real change that is signalled, and doing so before the recorder exists
    // keeps this move out of its list.
    radio.tune(146'000'000);
    virtualr7000::FrontPanel panel(radio);
    DialRecorder dial(radio);
    // 145.002 MHz lies on the scan's grid and must hold the dial; 430 MHz lies outside the range
    // and must not appear in the path.
    QCOMPARE(panel.execute(QStringLiteral("active 145002000 430000000")), QString());
    QCOMPARE(panel.execute(QStringLiteral("scan 145000000 145004000 1000")), QString());
    QCOMPARE(radio.frequency(), 145'000'000); // at once at the bottom of the range

    // Up to the top, then from the bottom again; 3 s on the active one.
    const QList<qint64> sweep{145'000'000, 145'001'000, 145'002'000, 145'003'000, 145'004'000, 145'000'000};
    QTRY_VERIFY_WITH_TIMEOUT(dial.moves.size() >= sweep.size(), 15'000);
    // The upper case also shows that the panel takes commands in either case.
    QCOMPARE(panel.execute(QStringLiteral("SCAN OFF")), QString());
    const QList<DialMove> moves = dial.moves;
    // The event loop runs on here, so a scan that had not stopped could add moves beyond the copy
    // just taken.
    QTest::qWait(300);
    QCOMPARE(dial.moves.size(), moves.size()); // stopped
    // The scan may have gone past the wrap before it was switched off, so only the first six moves
    // are compared.
    QCOMPARE(dial.path().first(sweep.size()), sweep);
    QCOMPARE(dial.broadcasts, moves.size());

    // The gap before move i is the time spent on frequency i - 1. For i = 3 it runs from the
    // arrival at 145.002 MHz to the move to 145.003 MHz, so that one must hold the rest and the
    // others a plain step. The lower limits give 5 ms for timer rounding, the upper ones leave
    // room for a busy machine.
    for (int i = 1; i < sweep.size(); ++i) {
        const qint64 gap = moves.at(i).atMs - moves.at(i - 1).atMs;
        if (moves.at(i - 1).hz == 145'002'000) {
            QVERIFY2(gap >= virtualr7000::FrontPanelScan::RestMs - 5, qPrintable(QString::number(gap)));
            QVERIFY2(gap < virtualr7000::FrontPanelScan::RestMs + 2'000, qPrintable(QString::number(gap)));
        } else {
            QVERIFY2(gap >= virtualr7000::FrontPanelScan::StepMs - 5, qPrintable(QString::number(gap)));
            QVERIFY2(gap < 2'000, qPrintable(QString::number(gap)));
        }
    }
}

// A burst is on the air from its start for its length, beside the frequencies made active.
void TestFrontPanelScan::burstComesAndGoes()
{
    VirtualR7000 radio;
    virtualr7000::FrontPanel panel(radio);
    QCOMPARE(panel.execute(QStringLiteral("active 145500000")), QString());
    QElapsedTimer clock;
    clock.start();
    // The burst is due 300 ms after the command and lasts 400 ms, so it ends at about 700 ms. The
    // clock starts before the command, so its reading cannot fall short of the burst's own time.
    QCOMPARE(panel.execute(QStringLiteral("burst 145600000 300 400")), QString());
    // Accepting the command must not put the burst on the air yet.
    QCOMPARE(panel.activeFrequencies(), QList<qint64>{145'500'000});
    QTRY_VERIFY_WITH_TIMEOUT(panel.activeFrequencies().contains(145'600'000), 5000);
    QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(!panel.activeFrequencies().contains(145'600'000), 5000);
    QVERIFY2(clock.elapsed() >= 700, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(panel.activeFrequencies(), QList<qint64>{145'500'000});
}

// Pairs each bad command with the full text of its refusal. The texts are compared whole, so a
// change of wording in the program has to be made here too.
void TestFrontPanelScan::refused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("problem");

    const QString scanUsage = QStringLiteral("scan needs LOW HIGH STEP: 25000000 to 999999900 Hz, LOW below HIGH, "
                                             "STEP a multiple of 100 Hz; or scan off");
    const QString activeUsage =
        QStringLiteral("active needs frequencies of 25000000 to 999999900 Hz in steps of 100 Hz");
    QTest::newRow("scan without a range") << "scan" << scanUsage;
    QTest::newRow("scan without a step") << "scan 145000000 146000000" << scanUsage;
    QTest::newRow("scan from high to low") << "scan 146000000 145000000 1000" << scanUsage;
    QTest::newRow("scan below the range") << "scan 24000000 26000000 1000" << scanUsage;
    QTest::newRow("scan off the grid") << "scan 145000050 146000000 1000" << scanUsage;
    QTest::newRow("step off the grid") << "scan 145000000 146000000 150" << scanUsage;
    // Zero is a multiple of 100, so the grid check alone would let it through.
    QTest::newRow("no step") << "scan 145000000 146000000 0" << scanUsage;
    QTest::newRow("active not a number") << "active 145000000 lots" << activeUsage;
    QTest::newRow("active in the GHz band") << "active 1296000000" << activeUsage;
    const QString burstUsage = QStringLiteral("burst needs HZ AFTER_MS FOR_MS: a frequency of 25000000 to 999999900 "
                                              "Hz in steps of 100 Hz, and two times in milliseconds, FOR_MS above 0");
    QTest::newRow("burst without times") << "burst 145500000" << burstUsage;
    QTest::newRow("burst off the grid") << "burst 145500050 0 100" << burstUsage;
    QTest::newRow("burst for no time") << "burst 145500000 10 0" << burstUsage;
    QTest::newRow("burst in the past") << "burst 145500000 -10 100" << burstUsage;
}

// Gives each bad command first to a whole panel and then to a bare FrontPanelScan, which takes the
// line as separate words. Both must return the same text, and neither may start a scan or move the
// dial.
void TestFrontPanelScan::refused()
{
    QFETCH(QString, command);
    QFETCH(QString, problem);

    VirtualR7000 radio;
    virtualr7000::FrontPanel panel(radio);
    QCOMPARE(panel.execute(QStringLiteral("active 145500000")), QString());
    QSignalSpy moved(&radio, &VirtualR7000::frequencyChanged);
    QCOMPARE(panel.execute(command), problem);
    QCOMPARE(moved.size(), 0);
    QCOMPARE(radio.frequency(), 145'000'000);

    virtualr7000::FrontPanelScan scan(radio);
    QCOMPARE(scan.execute(command.split(u' ')), problem);
    QVERIFY(!scan.isScanning());
    QVERIFY(scan.activeFrequencies().isEmpty());
    // The same object must still take a good command after the refusal.
    QCOMPARE(scan.execute({QStringLiteral("active"), QStringLiteral("145500000")}), QString());
    QCOMPARE(scan.activeFrequencies(), QList<qint64>{145'500'000});
    // Without frequencies the command clears the list and is no error.
    QCOMPARE(scan.execute({QStringLiteral("active")}), QString());
    QVERIFY(scan.activeFrequencies().isEmpty());
    // Three results are told apart: an empty string for done, a text for refused, and nullopt for
    // a command that is not the scan's own.
    QCOMPARE(scan.execute({QStringLiteral("tune"), QStringLiteral("145500000")}), std::nullopt);
}

void TestFrontPanelScan::namedInTheHelp()
{
    VirtualR7000 radio;
    virtualr7000::FrontPanel panel(radio);
    QSignalSpy said(&panel, &virtualr7000::FrontPanel::said);
    QCOMPARE(panel.execute(QStringLiteral("help")), QString());
    const QString help = said.first().first().toString();
    for (const char* command : {"tune HZ", "scan LOW HIGH STEP", "scan off", "active [HZ...]", "burst HZ AFTER FOR", "quit"})
        QVERIFY2(help.contains(QLatin1String(command)), command);
}

QTEST_GUILESS_MAIN(TestFrontPanelScan)
#include "tst_FrontPanelScan.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// While simulating, the link's stand-in answers every request at once and nothing goes on the
// line, whether the port is open or not; the radio answers the same calls by its own rules, and
// without either a frequency is held: against the virtual receiver on a pseudo-terminal.

#include "link/ReceiverLink.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QTest>

#include <functional>
#include <optional>

namespace {

using Outcome = ReceiverLink::Outcome;
using Request = std::function<void(ReceiverLink&, ReceiverLink::Done)>;

} // namespace

// Needed for a std::function to be stored in a test data column and fetched back by type.
Q_DECLARE_METATYPE(Request)

class tst_ReceiverLinkStandIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void readsWhatWasSet();
    void radioAnswers_data();
    void radioAnswers();
    void heldWithoutRadio();
};

void tst_ReceiverLinkStandIn::initTestCase()
{
    // A throwaway terminal: where the system gives none, skipping here skips the whole test class
    // instead of failing test by test.
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

// Each row gives a call, its outcome and the frequency and mode the link must show afterwards.
// Refused calls must leave both at their starting values.
void tst_ReceiverLinkStandIn::answers_data()
{
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<Request>("request");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("simulatedFrequency"); // starts at 1,420,000,000
    QTest::addColumn<TReceiverMode>("mode"); // starts at AM

    // The rows are kept in one table because each is run twice, with the port closed and open: 11
    // calls make 22 tests.
    const struct
    {
        const char* name;
        Request request;
        Outcome outcome;
        // Always in Hz, whatever unit the call takes. tune() and setFrequency() count in 100 Hz,
        // so 1,465,000 becomes 146,500,000, while tuneBy() and tuneTo() take Hz: 1,420,000,000 -
        // 1,000,000,000 = 420,000,000.
        qint64 hertz;
        // The mode read back, which need not be the one set: rmLSB comes back as rmSSB.
        TReceiverMode mode;
    } rows[] = {
        {"a tune", [](ReceiverLink& link, ReceiverLink::Done done) { link.tune(1'465'000, std::move(done)); },
         Outcome::Confirmed, 146'500'000, rmAM},
        {"a step, the GHz digit included",
         [](ReceiverLink& link, ReceiverLink::Done done) { link.tuneBy(-1'000'000'000, std::move(done)); },
         Outcome::Confirmed, 420'000'000, rmAM},
        {"a whole frequency out of the bands",
         [](ReceiverLink& link, ReceiverLink::Done done) { link.tuneTo(3'000'000, std::move(done)); },
         Outcome::Confirmed, 3'000'000, rmAM},
        {"a bare set-frequency frame",
         [](ReceiverLink& link, ReceiverLink::Done done) { link.setFrequency(4'339'200, std::move(done)); },
         Outcome::Confirmed, 433'920'000, rmAM},
        {"a mode", [](ReceiverLink& link, ReceiverLink::Done done) { link.setMode(rmLSB, std::move(done)); },
         Outcome::Confirmed, 1'420'000'000, rmSSB},
        {"a selector's mode: it takes none",
         [](ReceiverLink& link, ReceiverLink::Done done) { link.selectMode(rmFMN, std::move(done)); },
         Outcome::Refused, 1'420'000'000, rmAM},
        {"a step of the GHz digit: no band switch",
         [](ReceiverLink& link, ReceiverLink::Done done) { link.stepBand(-1, std::move(done)); }, Outcome::Confirmed,
         420'000'000, rmAM},
        {"a frequency read", [](ReceiverLink& link, ReceiverLink::Done done) { link.readFrequency(std::move(done)); },
         Outcome::Confirmed, 1'420'000'000, rmAM},
        {"a mode read", [](ReceiverLink& link, ReceiverLink::Done done) { link.readMode(std::move(done)); },
         Outcome::Confirmed, 1'420'000'000, rmAM},
        {"a channel: none to select",
         [](ReceiverLink& link, ReceiverLink::Done done) { link.selectChannel(5, std::move(done)); },
         Outcome::Refused, 1'420'000'000, rmAM},
        {"memory mode: none to show",
         [](ReceiverLink& link, ReceiverLink::Done done) { link.selectMemoryMode(std::move(done)); },
         Outcome::Refused, 1'420'000'000, rmAM},
    };
    for (const bool open : {false, true}) {
        for (const auto& row : rows)
            QTest::addRow("%s, port %s", row.name, open ? "open" : "closed")
                << open << row.request << row.outcome << row.hertz << row.mode;
    }
}

void tst_ReceiverLinkStandIn::answers()
{
    QFETCH(bool, portOpen);
    QFETCH(Request, request);
    QFETCH(Outcome, outcome);
    QFETCH(qint64, simulatedFrequency);
    QFETCH(TReceiverMode, mode);
    MessageRecorder recorder;
    VirtualRadio line;
    ReceiverLink link;
    // Mode and frequency are set to known values before simulation starts, so that a row expecting
    // no change has something definite to compare with.
    link.setKnownMode(rmAM);
    link.setSimulatedFrequency(1'420'000'000);
    if (portOpen) {
        LineSettings settings;
        settings.portNumber = line.comNumber();
        link.open(settings);
    }
    link.setSimulation(true);
    // With simulation on the link is ready even when the port was never opened.
    QVERIFY(link.ready());

    std::optional<Outcome> ended;
    // The event loop does not run between this call and the next check, so the callback has to be
    // called inside the request. An answer that came later would leave ended empty and fail.
    request(link, [&ended](Outcome answer) { ended = answer; });
    // At once, from the stand-in.
    QCOMPARE(ended, std::optional(outcome));
    QCOMPARE(link.pendingRequests(), 0);
    QCOMPARE(link.simulatedFrequency(), simulatedFrequency);
    // While simulating, the current frequency is the simulated one, not one reported by a radio.
    QCOMPARE(link.currentFrequency(), std::optional(simulatedFrequency));
    QCOMPARE(link.currentMode(), std::optional(mode));
    // Gives the event loop time to carry a stray frame to the terminal; without it the check for
    // an empty line would pass too early.
    QTest::qWait(100);
    QVERIFY(line.framesSent().isEmpty());
    QVERIFY(recorder.errors.isEmpty());
}

// Off again, the radio's own state is what the link reads; with the port closed there is none.
void tst_ReceiverLinkStandIn::readsWhatWasSet()
{
    MessageRecorder recorder;
    ReceiverLink link;
    QVERIFY(!link.ready());
    // No port and no simulation: the state is unknown, told by an empty optional and not by a zero
    // or a default.
    QCOMPARE(link.currentFrequency(), std::nullopt);
    QCOMPARE(link.currentMode(), std::nullopt);
    link.setSimulation(true);
    QVERIFY(link.ready());
    QVERIFY(!link.hasMemoryChannels());
    // Nothing chosen yet: the window starts in AM.
    QCOMPARE(link.currentMode(), std::optional(rmAM));
    // The callback may be left out when the caller does not need the outcome.
    link.tuneTo(433'920'000);
    link.setMode(rmFMN);
    QCOMPARE(link.currentFrequency(), std::optional<qint64>(433'920'000));
    QCOMPARE(link.currentMode(), std::optional(rmFMN));
    link.setSimulation(false);
    QVERIFY(!link.ready());
    QVERIFY(link.hasMemoryChannels());
    // The simulated 433,920,000 Hz must not pass for the radio's frequency once simulation is off.
    QCOMPARE(link.currentFrequency(), std::nullopt);
    std::optional<Outcome> ended;
    link.tuneTo(433'920'000, [&ended](Outcome answer) { ended = answer; });
    // With the port closed the request ends at once, inside the call, and does not wait for a
    // time-out.
    QCOMPARE(ended, std::optional(Outcome::NotSent));
}

// Rows give the outcome, the switch's mirror and the exact frames expected on the line. An empty
// list means that the link decided by itself and sent nothing.
void tst_ReceiverLinkStandIn::radioAnswers_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("ghzBand"); // the switch's mirror after it; off before
    QTest::addColumn<QList<QByteArray>>("frames");

    const QByteArray read = QByteArray::fromHex("FEFE080103FD");
    QTest::newRow("a frequency in the other band, typed")
        << Request([](ReceiverLink& link, ReceiverLink::Done done) { link.tuneTo(1'200'000'000, std::move(done)); })
        << Outcome::Refused << false << QList<QByteArray>{};
    // The same frequency as in the row above; the Follows argument alone turns the refusal into a
    // set-frequency frame, two reads and a mirror that is on.
    QTest::newRow("a frequency in the other band, the switch following")
        << Request([](ReceiverLink& link, ReceiverLink::Done done) {
               link.tuneTo(1'200'000'000, std::move(done), ReceiverLink::BandSwitch::Follows);
           })
        << Outcome::Confirmed << true
        << QList<QByteArray>{QByteArray::fromHex("FEFE0801050000000002FD"), read, read};
    // Follows helps with the other band, not with a frequency outside both: 3,000,000 Hz is still
    // refused and the mirror stays off.
    QTest::newRow("a frequency out of the bands, the switch following")
        << Request([](ReceiverLink& link, ReceiverLink::Done done) {
               link.tuneTo(3'000'000, std::move(done), ReceiverLink::BandSwitch::Follows);
           })
        << Outcome::Refused << false << QList<QByteArray>{};
    QTest::newRow("a step of the GHz digit: the switch's mirror")
        << Request([](ReceiverLink& link, ReceiverLink::Done done) { link.stepBand(1, std::move(done)); })
        << Outcome::Confirmed << true << QList<QByteArray>{};
    QTest::newRow("a selector's mode")
        << Request([](ReceiverLink& link, ReceiverLink::Done done) { link.selectMode(rmFMN, std::move(done)); })
        << Outcome::Confirmed << false << QList<QByteArray>{QByteArray::fromHex("FEFE0801060502FD")};
}

// The radio found, the same calls reach it by its rules: its band switch, its mode frames.
void tst_ReceiverLinkStandIn::radioAnswers()
{
    QFETCH(Request, request);
    QFETCH(Outcome, outcome);
    QFETCH(bool, ghzBand);
    QFETCH(QList<QByteArray>, frames);
    MessageRecorder recorder;
    VirtualRadio line;
    ReceiverLink link;
    LineSettings settings;
    settings.portNumber = line.comNumber();
    link.open(settings);
    std::optional<Outcome> found;
    link.search([&found](Outcome answer) { found = answer; });
    QTRY_COMPARE_WITH_TIMEOUT(found, std::optional(Outcome::Confirmed), 5000);
    // The link may still have requests under way once the search is confirmed. They must drain
    // before the wire log is cleared, or their frames would land among those compared below.
    QTRY_COMPARE_WITH_TIMEOUT(link.pendingRequests(), 0, 5000);
    line.clearWire();

    std::optional<Outcome> ended;
    request(link, [&ended](Outcome answer) { ended = answer; });
    QTRY_COMPARE_WITH_TIMEOUT(ended, std::optional(outcome), 5000);
    QCOMPARE(link.ghzBand(), ghzBand);
    // Frames may still follow the outcome, and a late unwanted one has to be caught as well.
    QTest::qWait(100);
    // The whole list is compared, so a missing, extra or misplaced frame fails the row.
    QCOMPARE(line.framesSent(), frames);
    QVERIFY(recorder.errors.isEmpty());
}

// Neither the radio nor the stand-in: a whole frequency is held, whatever it is, for a read to
// give back and for the stand-in to start from; the GHz digit still moves the switch's mirror.
void tst_ReceiverLinkStandIn::heldWithoutRadio()
{
    ReceiverLink link;
    link.setSimulatedFrequency(1'420'000'000);
    // Without a radio there is no band to be outside of: the 3,000,000 Hz that the found radio
    // refuses meets no refusal here.
    QCOMPARE(link.tuneRefusal(3'000'000), std::nullopt);
    std::optional<Outcome> ended;
    link.tuneTo(3'000'000, [&ended](Outcome answer) { ended = answer; }, ReceiverLink::BandSwitch::Follows);
    // NotSent does not mean ignored: the frequency is kept as the simulated one, but
    // currentFrequency() stays empty because nothing has reported it.
    QCOMPARE(ended, std::optional(Outcome::NotSent));
    QCOMPARE(link.simulatedFrequency(), 3'000'000);
    QCOMPARE(link.currentFrequency(), std::nullopt);
    // The tune leaves the mirror off, so the step below is what turns it on.
    QVERIFY(!link.ghzBand());
    link.stepBand(1);
    QVERIFY(link.ghzBand());
    // The step moved the mirror alone: the held frequency is not shifted by 1 GHz, as it would be
    // while simulating.
    QCOMPARE(link.simulatedFrequency(), 3'000'000);
    link.setSimulation(true);
    // Simulation starts from the held 3,000,000 Hz, not from the 1,420,000,000 set at first.
    QCOMPARE(link.currentFrequency(), std::optional<qint64>(3'000'000));
}

QTEST_GUILESS_MAIN(tst_ReceiverLinkStandIn)
#include "tst_ReceiverLinkStandIn.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// While simulating, the link's stand-in answers every request at once and nothing goes on the
// line, whether the port is open or not: against the virtual receiver on a pseudo-terminal.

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

Q_DECLARE_METATYPE(Request)

class tst_ReceiverLinkStandIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void readsWhatWasSet();
};

void tst_ReceiverLinkStandIn::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void tst_ReceiverLinkStandIn::answers_data()
{
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<Request>("request");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("simulatedFrequency"); // starts at 1,420,000,000
    QTest::addColumn<TReceiverMode>("mode"); // starts at AM

    const struct
    {
        const char* name;
        Request request;
        Outcome outcome;
        qint64 hertz;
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
    link.setKnownMode(rmAM);
    link.setSimulatedFrequency(1'420'000'000);
    if (portOpen) {
        LineSettings settings;
        settings.portNumber = line.comNumber();
        link.open(settings);
    }
    link.setSimulation(true);
    QVERIFY(link.ready());

    std::optional<Outcome> ended;
    request(link, [&ended](Outcome answer) { ended = answer; });
    // At once, from the stand-in.
    QCOMPARE(ended, std::optional(outcome));
    QCOMPARE(link.pendingRequests(), 0);
    QCOMPARE(link.simulatedFrequency(), simulatedFrequency);
    QCOMPARE(link.currentFrequency(), std::optional(simulatedFrequency));
    QCOMPARE(link.currentMode(), std::optional(mode));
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
    QCOMPARE(link.currentFrequency(), std::nullopt);
    QCOMPARE(link.currentMode(), std::nullopt);
    link.setSimulation(true);
    QVERIFY(link.ready());
    QVERIFY(!link.hasMemoryChannels());
    // Nothing chosen yet: the window starts in AM.
    QCOMPARE(link.currentMode(), std::optional(rmAM));
    link.tuneTo(433'920'000);
    link.setMode(rmFMN);
    QCOMPARE(link.currentFrequency(), std::optional<qint64>(433'920'000));
    QCOMPARE(link.currentMode(), std::optional(rmFMN));
    link.setSimulation(false);
    QVERIFY(!link.ready());
    QVERIFY(link.hasMemoryChannels());
    QCOMPARE(link.currentFrequency(), std::nullopt);
    std::optional<Outcome> ended;
    link.tuneTo(433'920'000, [&ended](Outcome answer) { ended = answer; });
    QCOMPARE(ended, std::optional(Outcome::NotSent));
}

QTEST_GUILESS_MAIN(tst_ReceiverLinkStandIn)
#include "tst_ReceiverLinkStandIn.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// A job's hold on the radio: the others' requests that set something wait for its end (or end
// Busy when it lasts too long), reads and the job's own requests go on, against the virtual
// receiver on a pseudo-terminal.

#include "link/ReceiverLinkJob.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

using Outcome = ReceiverLink::Outcome;
using Request = std::function<void(ReceiverLink&, ReceiverLink::Done)>;

// A link that has found the virtual receiver, with every frame it sends counted.
struct FoundLink
{
    // Opens the link on the virtual receiver, searches for it and waits up to 10 s. On a time-out
    // found stays false, which is why the tests check it before anything else.
    FoundLink()
    {
        QObject::connect(&link, &ReceiverLink::frameSent, [this](const QByteArray&, qint64) { ++framesSent; });
        LineSettings settings;
        settings.portNumber = line.comNumber();
        link.open(settings);
        link.search({});
        // Being found is not enough: a request still pending then could send its frame after the
        // counter is zeroed and spoil a later check for 0 frames.
        found = QTest::qWaitFor([this] { return link.found() && link.pendingRequests() == 0; }, 10'000);
        // Drops the search's own frames from the count, so that 0 later means nothing was sent
        // since the bench was ready.
        framesSent = 0;
    }

    // Members are destroyed in reverse order: the link goes before the terminal it is open on, and
    // the recorder outlasts both.
    MessageRecorder recorder;
    VirtualRadio line;
    ReceiverLink link;
    bool found = false;
    int framesSent = 0;
};

// A request's outcome, once it has one.
struct Answer
{
    std::optional<Outcome> outcome;
    // The callback writes into this Answer through its address. Until it runs, outcome stays
    // empty, which is how the tests tell a waiting request from an ended one.
    ReceiverLink::Done done()
    {
        return [this](Outcome ended) { outcome = ended; };
    }
};

} // namespace

// Lets a std::function travel as a test data column, so that each row can carry its own call.
Q_DECLARE_METATYPE(Request)

class tst_ReceiverLinkJob : public QObject
{
    Q_OBJECT

private slots:
    void othersWaitForTheJob_data();
    void othersWaitForTheJob();
    void jobsOwnRequestsGoAtOnce();
    void heldTooLongEndsBusy();
    void heldWhenThePortCloses();
    void newerTuneReplacesAHeldOne();
    void linkGoesBeforeTheJob();
};

// Each row is a call made from outside the job, with whether it has to wait. Calls that set
// something wait; the two reads do not.
void tst_ReceiverLinkJob::othersWaitForTheJob_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<bool>("waits");

    // The lambda is wrapped in Request because a row's value must have exactly the column's type,
    // and a bare lambda has a type of its own.
    QTest::newRow("select a channel") << Request([](ReceiverLink& link, auto done) { link.selectChannel(5, done); })
                                      << true;
    QTest::newRow("VFO mode") << Request([](ReceiverLink& link, auto done) { link.selectVfoMode(done); }) << true;
    QTest::newRow("memory mode") << Request([](ReceiverLink& link, auto done) { link.selectMemoryMode(done); })
                                 << true;
    QTest::newRow("write a channel") << Request([](ReceiverLink& link, auto done) { link.writeChannel(done); })
                                     << true;
    QTest::newRow("clear a channel") << Request([](ReceiverLink& link, auto done) { link.clearChannel(done); })
                                     << true;
    QTest::newRow("tune") << Request([](ReceiverLink& link, auto done) { link.tune(1'460'000, done); }) << true;
    QTest::newRow("set the frequency") << Request([](ReceiverLink& link, auto done) {
        link.setFrequency(1'460'000, done);
    }) << true;
    QTest::newRow("set the mode") << Request([](ReceiverLink& link, auto done) { link.setMode(rmAM, done); }) << true;
    QTest::newRow("read the frequency") << Request([](ReceiverLink& link, auto done) { link.readFrequency(done); })
                                        << false;
    QTest::newRow("read the mode") << Request([](ReceiverLink& link, auto done) { link.readMode(done); }) << false;
}

void tst_ReceiverLinkJob::othersWaitForTheJob()
{
    QFETCH(Request, request);
    QFETCH(bool, waits);

    FoundLink bench;
    QVERIFY(bench.found);
    QSignalSpy running(&bench.link, &ReceiverLink::jobRunningChanged);
    // Held by pointer so that the test can end the job midway with reset().
    auto job = std::make_unique<ReceiverLinkJob>(bench.link);
    QVERIFY(job->owns());
    QVERIFY(bench.link.jobRunning());
    // The spy was made before the job, so it sees the start as signal 1 and, further down, the end
    // as signal 2.
    QCOMPARE(running.size(), 1);

    Answer answer;
    request(bench.link, answer.done());
    // A read must be confirmed while the job still exists, as it is not destroyed before this
    // branch returns.
    if (!waits) {
        QTRY_VERIFY_WITH_TIMEOUT(answer.outcome, 5000);
        QCOMPARE(*answer.outcome, Outcome::Confirmed);
        return;
    }
    // Well within its wait, nothing of it has gone out.
    QTest::qWait(300);
    QCOMPARE(bench.framesSent, 0);
    // A held request is kept apart from the pending ones: it counts as pending only after its
    // release.
    QCOMPARE(bench.link.pendingRequests(), 0);
    QVERIFY(!answer.outcome);

    // Destroying the job releases the hold and sends the waiting request within the same call: the
    // checks up to framesSent run without the event loop turning.
    job.reset();
    QVERIFY(!bench.link.jobRunning());
    QCOMPARE(running.size(), 2);
    QVERIFY(bench.framesSent > 0);
    QTRY_VERIFY_WITH_TIMEOUT(answer.outcome, 5000);
    QCOMPARE(*answer.outcome, Outcome::Confirmed);
}

void tst_ReceiverLinkJob::jobsOwnRequestsGoAtOnce()
{
    FoundLink bench;
    QVERIFY(bench.found);
    ReceiverLinkJob job(bench.link);
    Answer select;
    Answer tune;
    job.selectChannel(7, select.done());
    job.tune(1'460'000, tune.done());
    // The select has gone out inside its call, while the tune queues behind it: two requests, one
    // frame so far.
    QCOMPARE(bench.framesSent, 1);
    QTRY_VERIFY_WITH_TIMEOUT(tune.outcome, 5000);
    // Read without a wait of its own: requests are answered in order, so once the tune has ended
    // the select has too.
    QCOMPARE(*select.outcome, Outcome::Confirmed);
    QCOMPARE(*tune.outcome, Outcome::Confirmed);
    QCOMPARE(bench.line.radio.memory().selected(), 7);
    // tune() counts in steps of 100 Hz: 1,460,000 x 100 = 146,000,000 Hz.
    QCOMPARE(bench.line.radio.frequency(), 146'000'000);

    // A second job made meanwhile owns nothing: its requests wait like anyone else's.
    ReceiverLinkJob second(bench.link);
    QVERIFY(!second.owns());
    Answer waiting;
    second.selectChannel(8, waiting.done());
    // Held, not queued: the first job still owns the link.
    QCOMPARE(bench.link.pendingRequests(), 0);
}

void tst_ReceiverLinkJob::heldTooLongEndsBusy()
{
    FoundLink bench;
    QVERIFY(bench.found);
    ReceiverLinkJob job(bench.link);
    Answer answer;
    QElapsedTimer waited;
    // Started before the request, so the measured time cannot come out shorter than the wait
    // itself.
    waited.start();
    bench.link.selectChannel(5, answer.done());
    // This limit has to stay above JobWaitMs, or the test would give up before the link does.
    QTRY_VERIFY_WITH_TIMEOUT(answer.outcome, 10'000);
    QCOMPARE(*answer.outcome, Outcome::Busy);
    QVERIFY(waited.elapsed() >= ReceiverLink::JobWaitMs);
    QCOMPARE(bench.framesSent, 0);
    // The radio is still on channel 1: a request that ended Busy is dropped and does not go out
    // later.
    QCOMPARE(bench.line.radio.memory().selected(), 1);
}

void tst_ReceiverLinkJob::heldWhenThePortCloses()
{
    FoundLink bench;
    QVERIFY(bench.found);
    ReceiverLinkJob job(bench.link);
    Answer answer;
    bench.link.selectMemoryMode(answer.done());
    bench.link.close();
    // Checked straight after close(), with no event loop in between: closing must end held
    // requests itself, and as Lost.
    QCOMPARE(answer.outcome, std::optional(Outcome::Lost));
}

void tst_ReceiverLinkJob::newerTuneReplacesAHeldOne()
{
    FoundLink bench;
    QVERIFY(bench.found);
    auto job = std::make_unique<ReceiverLinkJob>(bench.link);
    Answer older;
    Answer newer;
    // Both tunes are held. The second takes the first one's place, so at the job's end one
    // set-frequency command goes out, for 1,470,000 x 100 = 147,000,000 Hz.
    bench.link.tune(1'460'000, older.done());
    bench.link.tune(1'470'000, newer.done());
    job.reset();
    QTRY_VERIFY_WITH_TIMEOUT(older.outcome && newer.outcome, 5000);
    // The replaced tune is not dropped silently: it ends Confirmed together with the newer one,
    // although its own frequency was never sent.
    QCOMPARE(*older.outcome, Outcome::Confirmed);
    QCOMPARE(*newer.outcome, Outcome::Confirmed);
    QCOMPARE(bench.line.radio.frequency(), 147'000'000);
    QCOMPARE(bench.line.radio.commandsHeard(virtualr7000::command::SetFrequency).size(), 1);
}

void tst_ReceiverLinkJob::linkGoesBeforeTheJob()
{
    auto link = std::make_unique<ReceiverLink>();
    ReceiverLinkJob job(*link);
    QVERIFY(link->jobRunning());
    // The job outlives its link here, so both its later request and its destructor have to cope
    // with a link that is gone.
    link.reset();
    Answer answer;
    job.readFrequency(answer.done());
    // With no link left the request is dropped and its callback is not called, so a caller must
    // not count on an answer.
    QVERIFY(!answer.outcome);
}

QTEST_GUILESS_MAIN(tst_ReceiverLinkJob)
#include "tst_ReceiverLinkJob.moc"

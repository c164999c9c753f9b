// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/memory/JobScenes.h"

#include <QTest>

using namespace jobscenes;

// Breaks memory jobs off or disturbs them, and checks that the report claims no more than the
// radio confirmed. The faults are set on StepRadio before the run, by request number counted from
// 0 (lostFrom, silentFrom) or by channel (refused, stuck, modeless); runJob then drives the job to
// its end. Whether a channel lands in verified, written, differs, failed or notReached depends on
// where the fault falls in its sequence of requests. Several tests also check whether the VFO was
// put back, since a job that has begun on a channel owes the radio that.
class tst_MemoryJobFaults : public QObject
{
    Q_OBJECT

private slots:
    void cancelledHalfWay();
    void endedBeforeAnyChannel();
    void portLostHalfWay_data();
    void portLostHalfWay();
    void silencesAreBlankOnlyWhenTheRadioAnswersLater();
    void radioThatStopsAnswering();
    void oneMissedReplyIsAskedAgain();
    void refusals();
    void radioSilentFromTheStart();
    void radioDeafForAWhile();
    void readBackSilences_data();
    void readBackSilences();
    void readBackWithoutItsMode();
    void portLostAtTheFirstChannel_data();
    void portLostAtTheFirstChannel();
};

void tst_MemoryJobFaults::cancelledHalfWay()
{
    StepRadio radio;
    MemoryTable table;
    // tenWrites gives the writes for channels 11 to 20 and leaves their rows in the table edited.
    MemoryJob job = MemoryJob::writing(tenWrites(table));
    // Three requests to start, then nine a channel (select, VFO, tune, mode, write, memory,
    // select, two reads): request 42 sets the mode for channel 15.
    const MemoryReport report = runJob(job, radio, &table, 42);

    QCOMPARE(report.end, MemoryReport::End::Cancelled);
    // The channel in hand is finished, and nothing after it is started.
    QCOMPARE(report.verified, range(11, 15));
    QCOMPARE(report.notReached, range(16, 20));
    for (int number = 16; number <= 20; ++number) {
        QCOMPARE(radio.channel(number), ChannelSlot());
        // Rows that were not reached stay Edited, so they still count as pending for a later job.
        QCOMPARE(table.channel(number).state, ChannelState::Edited);
    }
    // A cancel still puts the VFO back: the writes of channels 11 to 15 had tuned it away.
    QVERIFY(report.restored);
    QVERIFY(radioAsFound(radio));
    QCOMPARE(report.summary(),
             QStringLiteral("Cancelled.\nWritten and verified: 11–15.\nNot done: 16–20.\n"
                            "The radio is back in VFO mode at 0145.000.0 FMN."));
}

void tst_MemoryJobFaults::endedBeforeAnyChannel()
{
    // Only VFO mode and reads went out: there is nothing to put back.
    StepRadio radio;
    MemoryJob job = MemoryJob::reading(range(1, 5));
    // Cancelled at request 2, the mode read, the job has nothing more to send: no channel was
    // selected and the VFO was not tuned. The summary still names the VFO because its frequency
    // and mode had been read.
    MemoryReport report = runJob(job, radio, nullptr, 2);
    QCOMPARE(transcriptText(radio.transcript), QStringLiteral("07 03 04"));
    QCOMPARE(report.end, MemoryReport::End::Cancelled);
    QCOMPARE(report.notReached, range(1, 5));
    QVERIFY(report.restored);
    QCOMPARE(report.summary(),
             QStringLiteral("Cancelled.\nNot done: 1–5.\n"
                            "The radio is back in VFO mode at 0145.000.0 FMN."));

    StepRadio lost;
    // Lost at request 1, the frequency read, the job does not know where the VFO stood, so the
    // summary has no line about it. restored is true all the same, as there is nothing to put
    // back.
    lost.lostFrom = 1;
    MemoryJob read = MemoryJob::reading(range(1, 5));
    report = runJob(read, lost);
    QCOMPARE(report.end, MemoryReport::End::Lost);
    QCOMPARE(report.notReached, range(1, 5));
    QVERIFY(report.restored);
    QCOMPARE(report.summary(), QStringLiteral("The connection to the radio was lost.\nNot done: 1–5."));
}

void tst_MemoryJobFaults::portLostHalfWay_data()
{
    QTest::addColumn<int>("lostFrom");
    QTest::addColumn<QList<int>>("verified");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<QList<int>>("notReached");

    // Channel 15's requests are 39 to 47: select, VFO, tune, mode, write, memory, select, two
    // reads.
    QTest::newRow("before channel 15") << 39 << range(11, 14) << QList<int>() << range(15, 20);
    QTest::newRow("at its tune") << 41 << range(11, 14) << QList<int>() << range(15, 20);
    // A write that meets the lost port counts as not done, while a loss one request later, at 44,
    // leaves the channel written: the dividing line is whether the write itself went through.
    QTest::newRow("at its write") << 43 << range(11, 14) << QList<int>() << range(15, 20);
    QTest::newRow("after its write, before the read-back") << 44 << range(11, 14) << QList<int>{15} << range(16, 20);
    QTest::newRow("at its select for the read-back") << 45 << range(11, 14) << QList<int>{15} << range(16, 20);
    // The frequency came back at 46, but without the mode the contents are not confirmed, so 15
    // stays written.
    QTest::newRow("at its mode read-back") << 47 << range(11, 14) << QList<int>{15} << range(16, 20);
    // Ten channels of nine requests after the first three end at 92; 93 is VFO mode and 94 the
    // first read of the restore. All ten channels keep their result, yet the job ends as Lost.
    QTest::newRow("while putting the VFO back") << 94 << range(11, 20) << QList<int>() << QList<int>();
}

void tst_MemoryJobFaults::portLostHalfWay()
{
    QFETCH(int, lostFrom);
    QFETCH(QList<int>, verified);
    QFETCH(QList<int>, written);
    QFETCH(QList<int>, notReached);

    StepRadio radio;
    radio.lostFrom = lostFrom;
    MemoryTable table;
    MemoryJob job = MemoryJob::writing(tenWrites(table));
    const MemoryReport report = runJob(job, radio, &table);

    QCOMPARE(report.end, MemoryReport::End::Lost);
    QCOMPARE(report.verified, verified);
    QCOMPARE(report.written, written);
    QCOMPARE(report.notReached, notReached);
    // restored is false in every row, since the VFO had been tuned for channel 11 before any of
    // these losses.
    QVERIFY(!report.restored);
    // Exactly one request went out after the loss was known: the one that found it.
    QCOMPARE(radio.requests, lostFrom + 1);
    QVERIFY(job.isFinished());
    QVERIFY(!job.nextStep());
    for (int number : written)
        QCOMPARE(table.channel(number).state, ChannelState::Written);
    for (int number : notReached)
        QCOMPARE(table.channel(number).state, ChannelState::Edited);
    QVERIFY(report.summary().startsWith(QLatin1String("The connection to the radio was lost.")));
    QVERIFY(report.summary().endsWith(QLatin1String("The radio could not be put back in VFO mode at 0145.000.0 FMN.")));
}

void tst_MemoryJobFaults::silencesAreBlankOnlyWhenTheRadioAnswersLater()
{
    StepRadio radio;
    radio.blank = StepRadio::Blank::Silent;
    radio.channel(4) = ChannelContents{145'500'000, rmAM};
    MemoryTable table;
    MemoryJob job = MemoryJob::reading(range(1, 5));
    const MemoryReport report = runJob(job, radio, &table);

    QCOMPARE(report.read, QList<int>{4});
    // Channels 1 to 3 go unanswered one after another, which could equally be a radio that is
    // switched off. The answer from channel 4 shows that it is listening, and the three are then
    // settled as blank.
    QCOMPARE(report.blank, (QList<int>{1, 2, 3, 5}));
    // Channel 5, the last, is explained by the reads that put the VFO back.
    for (int number : {1, 2, 3, 5})
        QCOMPARE(table.channel(number).state, ChannelState::Blank);
    QVERIFY(report.restored);
}

void tst_MemoryJobFaults::radioThatStopsAnswering()
{
    // The radio answers for channels 1 and 2 and then says nothing more.
    StepRadio radio;
    fill(radio);
    // Three requests note the VFO, 3 is memory mode, 4 to 6 are channel 1 and 7 to 9 channel 2.
    // Request 10 selects channel 3, and 11, its frequency read, is the first to get no answer.
    radio.silentFrom = 11;
    MemoryTable table;
    MemoryJob job = MemoryJob::reading(range(1, 4));
    const MemoryReport report = runJob(job, radio, &table);

    QCOMPARE(report.read, (QList<int>{1, 2}));
    // No later answer comes to explain the silence, so 3 and 4 are reported as failed, not blank,
    // and the row stays Unknown.
    QVERIFY(report.blank.isEmpty());
    QCOMPARE(report.failed.keys(), (QList<int>{3, 4}));
    QCOMPARE(report.failed.value(3), QStringLiteral("no answer"));
    QCOMPARE(table.channel(3).state, ChannelState::Unknown);
    QVERIFY(!report.restored);

    // Writing to a radio that has gone quiet stops at the first tune that is not confirmed.
    StepRadio quiet;
    quiet.silentFrom = 3;
    MemoryTable rows;
    MemoryJob write = MemoryJob::writing(tenWrites(rows));
    const MemoryReport stopped = runJob(write, quiet, &rows);
    QCOMPARE(stopped.end, MemoryReport::End::Stopped);
    QCOMPARE(stopped.problem, QStringLiteral("the radio did not confirm the frequency for channel 11"));
    // Channel 11 was begun but not written, so it counts as not reached and all ten rows stay
    // pending.
    QCOMPARE(stopped.notReached, range(11, 20));
    QVERIFY(!stopped.restored);
    QCOMPARE(rows.pendingChannels().size(), 10);
}

void tst_MemoryJobFaults::oneMissedReplyIsAskedAgain()
{
    StepRadio radio;
    fill(radio);
    radio.muted = {3, 7};
    MemoryTable table;
    MemoryJob job = MemoryJob::reading(range(1, 10));
    const MemoryReport report = runJob(job, radio, &table);
    // A single lost reply must not pass for a blank or failed channel: all ten have to appear
    // among the read ones, with the radio's true contents.
    QCOMPARE(report.read, range(1, 10));
    QCOMPARE(table.channel(3).contents, radio.channel(3));
    QCOMPARE(table.channel(7).contents, radio.channel(7));
}

void tst_MemoryJobFaults::refusals()
{
    StepRadio radio;
    fill(radio);
    radio.refused = {3};
    MemoryTable table;
    MemoryJob job = MemoryJob::reading(range(2, 4));
    MemoryReport report = runJob(job, radio, &table);
    // A refused channel costs that channel alone: the job goes on to 4 and ends as Done.
    QCOMPARE(report.end, MemoryReport::End::Done);
    QCOMPARE(report.read, (QList<int>{2, 4}));
    QCOMPARE(report.failed.value(3), QStringLiteral("the radio refused the channel"));
    QVERIFY(report.summary().contains(QLatin1String("Channel 3: the radio refused the channel.")));

    StepRadio noMemory;
    // Memory mode is needed before a channel can be read, so its refusal ends the whole job. The
    // radio still answers, and the VFO can be put back.
    noMemory.refuseMemoryMode = true;
    MemoryJob read = MemoryJob::reading(range(1, 3));
    report = runJob(read, noMemory);
    QCOMPARE(report.end, MemoryReport::End::Stopped);
    QCOMPARE(report.problem, QStringLiteral("the radio refused memory mode"));
    QCOMPARE(report.notReached, range(1, 3));
    QVERIFY(report.restored);
    QVERIFY(radioAsFound(noMemory));
}

void tst_MemoryJobFaults::radioSilentFromTheStart()
{
    StepRadio radio;
    radio.silentFrom = 0;
    MemoryTable table;
    MemoryJob job = MemoryJob::writing(tenWrites(table));
    const MemoryReport report = runJob(job, radio, &table);
    QCOMPARE(report.end, MemoryReport::End::Stopped);
    QCOMPARE(report.problem, QStringLiteral("the radio did not report its frequency"));
    // VFO mode, and the frequency asked twice: nothing that changes a channel went out.
    QCOMPARE(transcriptText(radio.transcript), QStringLiteral("07 03 03"));
    QCOMPARE(report.notReached, range(11, 20));
    // With no frequency read there is no VFO to name or restore, so the summary leaves its line
    // out.
    QVERIFY(!report.foundVfo);
    QCOMPARE(report.summary(), QStringLiteral("Stopped: the radio did not report its frequency.\nNot done: 11–20."));
}

void tst_MemoryJobFaults::radioDeafForAWhile()
{
    // Deaf from channel 13's VFO mode (request 22) until the sixth read that puts the VFO back: the
    // radio still shows channel 13 when it hears again.
    StepRadio radio;
    radio.silentFrom = 22;
    // Requests 22 and 23, channel 13's VFO mode and tune, go unheard and the job stops. 24 is VFO
    // mode again and 25 to 30 are six frequency reads; silentUntil is 30, so the sixth is the
    // first to be answered.
    radio.silentUntil = 30;
    MemoryTable table;
    MemoryJob job = MemoryJob::writing(tenWrites(table));
    const MemoryReport report = runJob(job, radio, &table);

    QCOMPARE(report.end, MemoryReport::End::Stopped);
    QCOMPARE(report.problem, QStringLiteral("the radio did not confirm the frequency for channel 13"));
    QCOMPARE(report.verified, range(11, 12));
    QCOMPARE(report.notReached, range(13, 20));
    // Heard again at the sixth read, it is put in VFO mode once more before its frequency and
    // mode are checked and put back.
    QCOMPARE(transcriptText(radio.transcript.mid(24)),
             QStringLiteral("07 03 03 03 03 03 03 07 03 tune:145000000 04 mode:FMN"));
    // How the job ended and whether the VFO was put back are separate results: this one stopped
    // early and still left the radio as found.
    QVERIFY(report.restored);
    QVERIFY(radioAsFound(radio));
    QVERIFY(report.summary().endsWith(QLatin1String("The radio is back in VFO mode at 0145.000.0 FMN.")));
}

void tst_MemoryJobFaults::readBackSilences_data()
{
    QTest::addColumn<bool>("cleared"); // channel 12 is cleared rather than written
    QTest::addColumn<bool>("stuck"); // the radio ignores the write of channel 12
    QTest::addColumn<bool>("thirteen"); // channel 13 is written after it
    QTest::addColumn<QList<int>>("verified");
    QTest::addColumn<QList<int>>("differs");
    QTest::addColumn<QString>("line");

    // The ignored write leaves channel 12 blank and therefore silent. When 13 answers, the silence
    // is taken as blank, which is not what was written.
    QTest::newRow("written, silent twice, then a later channel answers")
        << false << true << true << QList<int>{11, 13} << QList<int>{12}
        << "Written, but the radio holds something else: 12.";
    // After a clear the same silence is the wanted result, so 12 is verified.
    QTest::newRow("cleared, silent twice, then a later channel answers")
        << true << false << true << QList<int>{11, 12, 13} << QList<int>() << "Written and verified: 11–13.";
    // With no channel after 12, it is the reads of the restore that show the radio still hears.
    QTest::newRow("cleared last, explained by the reads that put the VFO back")
        << true << false << false << QList<int>{11, 12} << QList<int>() << "Written and verified: 11, 12.";
}

void tst_MemoryJobFaults::readBackSilences()
{
    QFETCH(bool, cleared);
    QFETCH(bool, stuck);
    QFETCH(bool, thirteen);
    QFETCH(QList<int>, verified);
    QFETCH(QList<int>, differs);
    QFETCH(QString, line);

    // Blank channels do not answer at all: a read-back of a blank one is silent twice.
    StepRadio radio;
    radio.blank = StepRadio::Blank::Silent;
    radio.channel(12) = ChannelContents{433'920'000, rmSSB};
    if (stuck) {
        // The radio must hold nothing in 12, or the ignored write would leave old contents that
        // answer, and the read-back would not be silent.
        radio.channel(12).reset();
        radio.stuck = {12};
    }
    QList<MemoryJob::ChannelWrite> writes{{11, ChannelContents{146'000'000, rmAM}},
                                          {12, cleared ? ChannelSlot() : ChannelContents{146'012'500, rmAM}}};
    if (thirteen)
        writes.append({13, ChannelContents{146'025'000, rmFMW}});
    MemoryJob job = MemoryJob::writing(writes);
    const MemoryReport report = runJob(job, radio);

    QCOMPARE(report.end, MemoryReport::End::Done);
    QCOMPARE(report.verified, verified);
    QCOMPARE(report.differs, differs);
    QVERIFY(report.written.isEmpty());
    QVERIFY(report.summary().contains(line));
    QVERIFY(report.restored);
    QVERIFY(radioAsFound(radio));
}

void tst_MemoryJobFaults::readBackWithoutItsMode()
{
    // Channel 12's read-back reports the frequency, and its mode never comes.
    StepRadio radio;
    radio.modeless = {12};
    MemoryJob job = MemoryJob::writing({{11, ChannelContents{146'000'000, rmAM}},
                                        {12, ChannelContents{146'012'500, rmAM}},
                                        {13, ChannelContents{146'025'000, rmFMW}}});
    const MemoryReport report = runJob(job, radio);

    QCOMPARE(report.end, MemoryReport::End::Done);
    QCOMPARE(report.verified, (QList<int>{11, 13}));
    // A frequency without its mode lets 12 be called neither verified nor different. It stays
    // written, and the job still goes on to 13.
    QCOMPARE(report.written, QList<int>{12});
    QVERIFY(report.differs.isEmpty());
    QVERIFY(report.failed.isEmpty());
    QCOMPARE(report.summary(), QStringLiteral("Written and verified: 11, 13.\nWritten, not verified: 12.\n"
                                              "The radio is back in VFO mode at 0145.000.0 FMN."));
}

void tst_MemoryJobFaults::portLostAtTheFirstChannel_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<int>("lostFrom");

    // Three requests note the VFO as found; the first channel's begin after them.
    QTest::newRow("writing, at its select") << "write" << 3;
    QTest::newRow("reading, at memory mode") << "read" << 3;
    QTest::newRow("reading, at its select") << "read" << 4;
}

void tst_MemoryJobFaults::portLostAtTheFirstChannel()
{
    QFETCH(QString, job);
    QFETCH(int, lostFrom);

    StepRadio radio;
    fill(radio);
    radio.lostFrom = lostFrom;
    const bool writing = job == QLatin1String("write");
    MemoryJob run = writing ? MemoryJob::writing({{11, ChannelContents{146'000'000, rmAM}},
                                                  {12, ChannelContents{146'012'500, rmAM}}})
                            : MemoryJob::reading({11, 12});
    const MemoryReport report = runJob(run, radio);

    QCOMPARE(radio.requests, lostFrom + 1);
    QCOMPARE(report.end, MemoryReport::End::Lost);
    QCOMPARE(report.notReached, (QList<int>{11, 12}));
    // The frame that found the port gone may have reached the radio: it was not put back.
    QVERIFY(!report.restored);
    QCOMPARE(report.summary(), QStringLiteral("The connection to the radio was lost.\nNot done: 11, 12.\n"
                                              "The radio could not be put back in VFO mode at 0145.000.0 FMN."));
}

QTEST_MAIN(tst_MemoryJobFaults)
#include "tst_MemoryJobFaults.moc"

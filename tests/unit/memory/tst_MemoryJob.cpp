// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/memory/JobScenes.h"

#include <QTest>

using namespace jobscenes;

// Runs memory jobs from start to finish against a StepRadio and compares what is left afterwards:
// the job's report, the rows of the MemoryTable and the radio's own channels. Each test sets up
// the radio first, builds a job with one of the MemoryJob factories and hands both to runJob,
// which returns the report. Requests are counted from 0, and in a read or write job the first
// three note the VFO as found, so that the job can put it back at the end.
Q_DECLARE_METATYPE(StepRadio::Blank)

class tst_MemoryJob : public QObject
{
    Q_OBJECT

private slots:
    void readsAllWithBlanks_data();
    void readsAllWithBlanks();
    void transcripts_data();
    void transcripts();
    void writesTenAndVerifiesThem();
    void readBackThatDiffers();
    void readBackAfterAnotherPartySelected_data();
    void readBackAfterAnotherPartySelected();
};

void tst_MemoryJob::readsAllWithBlanks_data()
{
    // The enum travels to QFETCH inside a QVariant, which is what the metatype declaration above
    // serves.
    QTest::addColumn<StepRadio::Blank>("blank");
    QTest::newRow("blank channels reply without digits") << StepRadio::Blank::Empty;
    QTest::newRow("blank channels answer FA") << StepRadio::Blank::NotGood;
    QTest::newRow("blank channels do not answer") << StepRadio::Blank::Silent;
}

void tst_MemoryJob::readsAllWithBlanks()
{
    QFETCH(StepRadio::Blank, blank);

    StepRadio radio;
    radio.blank = blank;
    fill(radio);
    MemoryTable table;
    MemoryJob job = MemoryJob::reading(range(MemoryTable::FirstChannel, MemoryTable::LastChannel));
    QCOMPARE(job.channelsTotal(), 99);
    const MemoryReport report = runJob(job, radio, &table);

    QVERIFY(job.isFinished());
    QCOMPARE(job.channelsDone(), 99);
    QCOMPARE(report.end, MemoryReport::End::Done);
    QCOMPARE(report.read, range(1, 10) + QList<int>{20});
    // Channels 1 to 10 and 20 are the eleven filled ones, so 88 of the 99 must come out blank,
    // whichever way the radio answers for them.
    QCOMPARE(report.blank.size(), 99 - 11);
    QVERIFY(report.failed.isEmpty());
    QVERIFY(report.notReached.isEmpty());
    for (int number = 1; number <= 99; ++number) {
        QCOMPARE(table.channel(number).contents, radio.channel(number));
        QCOMPARE(table.channel(number).state, radio.channel(number) ? ChannelState::Read : ChannelState::Blank);
    }
    QVERIFY(report.restored);
    QVERIFY(radioAsFound(radio));
    QVERIFY(report.summary().endsWith(QLatin1String("The radio is back in VFO mode at 0145.000.0 FMN.")));
}

void tst_MemoryJob::transcripts_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("steps");

    // 07 is VFO mode, 03 and 04 read frequency and mode, 08 is memory mode and 08:5 selects
    // channel 5. Blank channel 6 gets no 04, since its frequency reply already settled it.
    QTest::newRow("read a filled and a blank channel") << "read"
                                                       << "07 03 04 08 08:5 03 04 08:6 03 07 03 04";
    // Channel 5 is written from the VFO with 09 and channel 6 is cleared with 0B; each is selected
    // again and read back. The clear needs no new 08, as the read-back of channel 5 left the radio
    // in memory mode. The tune to 146.520 moved the VFO, so the end has to tune it and set its
    // mode again.
    QTest::newRow("write one, clear one")
        << "write"
        << "07 03 04 08:5 07 tune:146520000 mode:AM 09 08 08:5 03 04 08:6 0B 08:6 03 07 03 tune:145000000 04 "
           "mode:FMN";
    // The VFO already stands at 145.000 FMN, so neither the writes nor the restore sends a tune or
    // mode step.
    QTest::newRow("write two at the VFO's frequency and mode")
        << "same"
        << "07 03 04 08:7 07 09 08 08:7 03 04 08:8 07 09 08 08:8 03 04 07 03 04";
    // Going to a channel leaves the radio there, so no VFO is noted and none is put back.
    QTest::newRow("go to a channel") << "goto"
                                     << "08 08:5 03 04";
    QTest::newRow("back to VFO mode") << "vfo"
                                      << "07 03 04";
}

void tst_MemoryJob::transcripts()
{
    QFETCH(QString, job);
    QFETCH(QString, steps);

    StepRadio radio;
    radio.channel(5) = ChannelContents{433'920'000, rmAM};
    std::optional<MemoryJob> run;
    if (job == QLatin1String("read"))
        run = MemoryJob::reading({5, 6});
    else if (job == QLatin1String("write"))
        run = MemoryJob::writing({{5, ChannelContents{146'520'000, rmAM}}, {6, std::nullopt}});
    else if (job == QLatin1String("same"))
        run = MemoryJob::writing({{7, ChannelContents{145'000'000, rmFMN}}, {8, ChannelContents{145'000'000, rmFMN}}});
    else if (job == QLatin1String("goto"))
        run = MemoryJob::goingTo(5);
    else
        run = MemoryJob::returningToVfo();
    const MemoryReport report = runJob(*run, radio);
    QCOMPARE(transcriptText(radio.transcript), steps);
    QCOMPARE(report.end, MemoryReport::End::Done);
    QVERIFY(report.restored);
    QVERIFY(report.failed.isEmpty());
}

void tst_MemoryJob::writesTenAndVerifiesThem()
{
    StepRadio radio;
    fill(radio);
    MemoryTable table;
    MemoryJob job = MemoryJob::writing(tenWrites(table));
    const MemoryReport report = runJob(job, radio, &table);

    QCOMPARE(report.end, MemoryReport::End::Done);
    QCOMPARE(report.verified, range(11, 20));
    QVERIFY(report.differs.isEmpty());
    QVERIFY(report.written.isEmpty());
    for (int number = 11; number <= 20; ++number) {
        QCOMPARE(radio.channel(number), table.channel(number).contents);
        QCOMPARE(table.channel(number).state, ChannelState::Verified);
    }
    // Channels 1 to 10 were not touched.
    QCOMPARE(radio.channel(3), (ChannelContents{144'037'500, rmFMN}));
    QVERIFY(table.pendingChannels().isEmpty());
    QVERIFY(radioAsFound(radio));
    QCOMPARE(report.summary(),
             QStringLiteral("Written and verified: 11–20.\nThe radio is back in VFO mode at 0145.000.0 FMN."));
}

void tst_MemoryJob::readBackThatDiffers()
{
    StepRadio radio;
    fill(radio);
    radio.stuck = {14, 20};
    MemoryTable table;
    MemoryJob job = MemoryJob::writing(tenWrites(table));
    const MemoryReport report = runJob(job, radio, &table);

    QCOMPARE(report.differs, (QList<int>{14, 20}));
    QCOMPARE(report.verified, (QList<int>{11, 12, 13, 15, 16, 17, 18, 19}));
    QCOMPARE(table.channel(14).state, ChannelState::Differs);
    // Channel 14 was blank and 20 held 433.920 SSB before the job. The ignored writes leave both
    // so, and the row's radio field keeps that reading apart from the wanted contents.
    QCOMPARE(table.channel(14).radio, ChannelSlot());
    QCOMPARE(table.channel(20).radio, (ChannelContents{433'920'000, rmSSB}));
    // The row keeps what was wanted, and stays to be written.
    QCOMPARE(table.pendingChannels().size(), 2);
    QVERIFY(report.summary().contains(QLatin1String("Written, but the radio holds something else: 14, 20.")));
    QVERIFY(radioAsFound(radio));
}

void tst_MemoryJob::readBackAfterAnotherPartySelected_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("other");

    // Requests 0 to 2 note the VFO. A write's channel is then selected, VFO mode, tune, mode,
    // write and memory mode (3 to 8); a clear's is memory mode, select and clear (3 to 5).
    // Channel 20 holds what the write wanted; channel 30 is blank, as the clear wanted.
    QTest::newRow("written, then channel 20 selected before the read-back") << "write" << 9 << 20;
    QTest::newRow("cleared, then channel 30 selected before the read-back") << "clear" << 6 << 30;
}

void tst_MemoryJob::readBackAfterAnotherPartySelected()
{
    QFETCH(QString, job);
    QFETCH(int, request);
    QFETCH(int, other);

    // Channel 11 ignores writes and clears: read back from the other party's channel, the job
    // would call it verified.
    StepRadio radio;
    fill(radio);
    const ChannelContents wanted{433'920'000, rmSSB};
    const bool writing = job == QLatin1String("write");
    // An ignored clear shows only if there was something to clear, so channel 11 is filled first.
    if (!writing)
        radio.channel(11) = wanted;
    radio.stuck = {11};
    // Request 9 of the write, or 6 of the clear, is the job's own select for the read-back. Coming
    // after the other party's, it brings channel 11 back before the frequency is read.
    radio.othersSelect.insert(request, other);
    MemoryJob run = MemoryJob::writing({{11, writing ? ChannelSlot(wanted) : ChannelSlot()}});
    const MemoryReport report = runJob(run, radio);

    QVERIFY(report.verified.isEmpty());
    QCOMPARE(report.differs, QList<int>{11});
    QVERIFY(radioAsFound(radio));
}

// The macro supplies main(), so this file builds into a test program of its own. The .moc include
// is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_MemoryJob)
#include "tst_MemoryJob.moc"

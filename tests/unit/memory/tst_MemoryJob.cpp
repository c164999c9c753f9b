// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelList.h"
#include "memory/MemoryJob.h"
#include "memory/MemoryTable.h"
#include "memory/WritePlan.h"
#include "tests/unit/memory/StepRadio.h"

#include <QTest>

namespace {

QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int number = first; number <= last; ++number)
        numbers.append(number);
    return numbers;
}

QList<int> allChannels()
{
    return range(MemoryTable::FirstChannel, MemoryTable::LastChannel);
}

// Channels 1 to 10 and 20 hold something; the rest are blank.
void fill(StepRadio& radio)
{
    for (int number = 1; number <= 10; ++number)
        radio.channel(number) = ChannelContents{144'000'000 + number * 12'500, number % 2 ? rmFMN : rmAM};
    radio.channel(20) = ChannelContents{433'920'000, rmSSB};
}

// Ten rows edited in the table: channels 11 to 20.
QList<MemoryJob::ChannelWrite> tenWrites(MemoryTable& table)
{
    for (int number = 11; number <= 20; ++number)
        table.setContents(number, ChannelContents{446'006'250 - number * 12'500 + 50, number % 2 ? rmAM : rmFMW});
    return planWrites(table.pendingChannels()).writes;
}

bool radioAsFound(const StepRadio& radio)
{
    return !radio.memoryMode && radio.vfoHertz == 145'000'000 && radio.vfoMode == rmFMN;
}

} // namespace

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
    void cancelledHalfWay();
    void endedBeforeAnyChannel();
    void portLostHalfWay_data();
    void portLostHalfWay();
    void silencesAreBlankOnlyWhenTheRadioAnswersLater();
    void radioThatStopsAnswering();
    void oneMissedReplyIsAskedAgain();
    void refusals();
    void radioSilentFromTheStart();
    void writePlanSummary();
    void channelLists_data();
    void channelLists();
};

void tst_MemoryJob::readsAllWithBlanks_data()
{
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
    MemoryJob job = MemoryJob::reading(allChannels());
    QCOMPARE(job.channelsTotal(), 99);
    const MemoryReport report = runJob(job, radio, &table);

    QVERIFY(job.isFinished());
    QCOMPARE(job.channelsDone(), 99);
    QCOMPARE(report.end, MemoryReport::End::Done);
    QCOMPARE(report.read, range(1, 10) + QList<int>{20});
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

    QTest::newRow("read a filled and a blank channel") << "read"
                                                       << "07 03 04 08 08:5 03 04 08:6 03 07 03 04";
    QTest::newRow("write one, clear one")
        << "write"
        << "07 03 04 08:5 07 tune:146520000 mode:AM 09 08 03 04 08:6 0B 03 07 03 tune:145000000 04 mode:FMN";
    QTest::newRow("write two at the VFO's frequency and mode")
        << "same"
        << "07 03 04 08:7 07 09 08 03 04 08:8 07 09 08 03 04 07 03 04";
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
    QCOMPARE(table.channel(14).radio, ChannelSlot());
    QCOMPARE(table.channel(20).radio, (ChannelContents{433'920'000, rmSSB}));
    // The row keeps what was wanted, and stays to be written.
    QCOMPARE(table.pendingChannels().size(), 2);
    QVERIFY(report.summary().contains(QLatin1String("Written, but the radio holds something else: 14, 20.")));
    QVERIFY(radioAsFound(radio));
}

void tst_MemoryJob::cancelledHalfWay()
{
    StepRadio radio;
    MemoryTable table;
    MemoryJob job = MemoryJob::writing(tenWrites(table));
    // Three requests to start, then eight a channel (select, VFO, tune, mode, write, memory, two
    // reads): request 38 is the tune of channel 15.
    const MemoryReport report = runJob(job, radio, &table, 38);

    QCOMPARE(report.end, MemoryReport::End::Cancelled);
    // The channel in hand is finished, and nothing after it is started.
    QCOMPARE(report.verified, range(11, 15));
    QCOMPARE(report.notReached, range(16, 20));
    for (int number = 16; number <= 20; ++number) {
        QCOMPARE(radio.channel(number), ChannelSlot());
        QCOMPARE(table.channel(number).state, ChannelState::Edited);
    }
    QVERIFY(report.restored);
    QVERIFY(radioAsFound(radio));
    QCOMPARE(report.summary(),
             QStringLiteral("Cancelled.\nWritten and verified: 11–15.\nNot done: 16–20.\n"
                            "The radio is back in VFO mode at 0145.000.0 FMN."));
}

void tst_MemoryJob::endedBeforeAnyChannel()
{
    // Only VFO mode and reads went out: there is nothing to put back.
    StepRadio radio;
    MemoryJob job = MemoryJob::reading(range(1, 5));
    MemoryReport report = runJob(job, radio, nullptr, 2);
    QCOMPARE(transcriptText(radio.transcript), QStringLiteral("07 03 04"));
    QCOMPARE(report.end, MemoryReport::End::Cancelled);
    QCOMPARE(report.notReached, range(1, 5));
    QVERIFY(report.restored);
    QCOMPARE(report.summary(),
             QStringLiteral("Cancelled.\nNot done: 1–5.\n"
                            "The radio is back in VFO mode at 0145.000.0 FMN."));

    StepRadio lost;
    lost.lostFrom = 1;
    MemoryJob read = MemoryJob::reading(range(1, 5));
    report = runJob(read, lost);
    QCOMPARE(report.end, MemoryReport::End::Lost);
    QCOMPARE(report.notReached, range(1, 5));
    QVERIFY(report.restored);
    QCOMPARE(report.summary(), QStringLiteral("The connection to the radio was lost.\nNot done: 1–5."));
}

void tst_MemoryJob::portLostHalfWay_data()
{
    QTest::addColumn<int>("lostFrom");
    QTest::addColumn<QList<int>>("verified");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<QList<int>>("notReached");

    // Channel 15's requests are 35 to 42: select, VFO, tune, mode, write, memory, two reads.
    QTest::newRow("before channel 15") << 35 << range(11, 14) << QList<int>() << range(15, 20);
    QTest::newRow("at its tune") << 37 << range(11, 14) << QList<int>() << range(15, 20);
    QTest::newRow("at its write") << 39 << range(11, 14) << QList<int>() << range(15, 20);
    QTest::newRow("after its write, before the read-back") << 40 << range(11, 14) << QList<int>{15} << range(16, 20);
    QTest::newRow("at its mode read-back") << 42 << range(11, 14) << QList<int>{15} << range(16, 20);
    QTest::newRow("while putting the VFO back") << 84 << range(11, 20) << QList<int>() << QList<int>();
}

void tst_MemoryJob::portLostHalfWay()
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

void tst_MemoryJob::silencesAreBlankOnlyWhenTheRadioAnswersLater()
{
    StepRadio radio;
    radio.blank = StepRadio::Blank::Silent;
    radio.channel(4) = ChannelContents{145'500'000, rmAM};
    MemoryTable table;
    MemoryJob job = MemoryJob::reading(range(1, 5));
    const MemoryReport report = runJob(job, radio, &table);

    QCOMPARE(report.read, QList<int>{4});
    QCOMPARE(report.blank, (QList<int>{1, 2, 3, 5}));
    // Channel 5, the last, is explained by the reads that put the VFO back.
    for (int number : {1, 2, 3, 5})
        QCOMPARE(table.channel(number).state, ChannelState::Blank);
    QVERIFY(report.restored);
}

void tst_MemoryJob::radioThatStopsAnswering()
{
    // The radio answers for channels 1 and 2 and then says nothing more.
    StepRadio radio;
    fill(radio);
    radio.silentFrom = 11;
    MemoryTable table;
    MemoryJob job = MemoryJob::reading(range(1, 4));
    const MemoryReport report = runJob(job, radio, &table);

    QCOMPARE(report.read, (QList<int>{1, 2}));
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
    QCOMPARE(stopped.notReached, range(11, 20));
    QVERIFY(!stopped.restored);
    QCOMPARE(rows.pendingChannels().size(), 10);
}

void tst_MemoryJob::oneMissedReplyIsAskedAgain()
{
    StepRadio radio;
    fill(radio);
    radio.muted = {3, 7};
    MemoryTable table;
    MemoryJob job = MemoryJob::reading(range(1, 10));
    const MemoryReport report = runJob(job, radio, &table);
    QCOMPARE(report.read, range(1, 10));
    QCOMPARE(table.channel(3).contents, radio.channel(3));
    QCOMPARE(table.channel(7).contents, radio.channel(7));
}

void tst_MemoryJob::refusals()
{
    StepRadio radio;
    fill(radio);
    radio.refused = {3};
    MemoryTable table;
    MemoryJob job = MemoryJob::reading(range(2, 4));
    MemoryReport report = runJob(job, radio, &table);
    QCOMPARE(report.end, MemoryReport::End::Done);
    QCOMPARE(report.read, (QList<int>{2, 4}));
    QCOMPARE(report.failed.value(3), QStringLiteral("the radio refused the channel"));
    QVERIFY(report.summary().contains(QLatin1String("Channel 3: the radio refused the channel.")));

    StepRadio noMemory;
    noMemory.refuseMemoryMode = true;
    MemoryJob read = MemoryJob::reading(range(1, 3));
    report = runJob(read, noMemory);
    QCOMPARE(report.end, MemoryReport::End::Stopped);
    QCOMPARE(report.problem, QStringLiteral("the radio refused memory mode"));
    QCOMPARE(report.notReached, range(1, 3));
    QVERIFY(report.restored);
    QVERIFY(radioAsFound(noMemory));
}

void tst_MemoryJob::radioSilentFromTheStart()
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
    QVERIFY(!report.foundVfo);
    QCOMPARE(report.summary(), QStringLiteral("Stopped: the radio did not report its frequency.\nNot done: 11–20."));
}

void tst_MemoryJob::writePlanSummary()
{
    MemoryTable table;
    table.recordRead(3, ChannelContents{146'520'000, rmAM});
    table.recordRead(4, std::nullopt);
    table.recordRead(9, ChannelContents{145'500'000, rmFMN});
    table.setContents(3, ChannelContents{146'500'000, rmAM}); // overwritten
    table.setContents(4, ChannelContents{145'000'000, rmFMN}); // filled
    table.setContents(9, std::nullopt); // cleared
    for (int number = 20; number <= 23; ++number)
        table.setContents(number, ChannelContents{433'000'000 + number * 25'000, rmFMN}); // not read

    const WritePlan plan = planWrites(table.pendingChannels());
    QCOMPARE(plan.overwritten, QList<int>{3});
    QCOMPARE(plan.filled, QList<int>{4});
    QCOMPARE(plan.cleared, QList<int>{9});
    QCOMPARE(plan.unread, range(20, 23));
    QCOMPARE(plan.writes.size(), 7);
    QCOMPARE(plan.writes.at(2).channel, 9);
    QVERIFY(!plan.writes.at(2).contents);
    QCOMPARE(plan.summary(),
             QStringLiteral("Channels overwritten: 3.\n"
                            "Channels not read, overwritten whatever they hold: 20–23.\n"
                            "Blank channels filled: 4.\nChannels cleared: 9."));
    QVERIFY(planWrites({}).isEmpty());
    QCOMPARE(planWrites({}).summary(), QStringLiteral("Nothing to write."));
}

void tst_MemoryJob::channelLists_data()
{
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QList<int>() << "";
    QTest::newRow("one") << QList<int>{7} << "7";
    QTest::newRow("two in a row stay apart") << QList<int>{9, 10} << "9, 10";
    QTest::newRow("three in a row join") << QList<int>{1, 2, 3} << "1–3";
    QTest::newRow("mixed, unsorted, twice") << QList<int>{12, 1, 2, 3, 4, 5, 7, 9, 10, 5} << "1–5, 7, 9, 10, 12";
    QTest::newRow("all") << range(1, 99) << "1–99";
}

void tst_MemoryJob::channelLists()
{
    QFETCH(QList<int>, channels);
    QFETCH(QString, text);
    QCOMPARE(channelListText(channels), text);
}

QTEST_MAIN(tst_MemoryJob)
#include "tst_MemoryJob.moc"

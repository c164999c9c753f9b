// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/ChannelList.h"
#include "tests/unit/memory/JobScenes.h"

#include <QTest>

using namespace jobscenes;

// Gives a MemoryTable the read state of some channels, edits them, and checks how planWrites sorts
// the pending ones into overwritten, filled, cleared and unread, along with the summary text built
// from that. A second, data-driven test checks channelListText, which turns channel numbers into
// short text with ranges.
class tst_WritePlan : public QObject
{
    Q_OBJECT

private slots:
    void writePlanSummary();
    void channelLists_data();
    void channelLists();
};

void tst_WritePlan::writePlanSummary()
{
    MemoryTable table;
    // What was read decides the category after the edit: contents replaced by contents is an
    // overwrite, a channel read as blank (nullopt) that gains contents is a fill, and contents
    // replaced by nullopt is a clear.
    table.recordRead(3, ChannelContents{146'520'000, rmAM});
    table.recordRead(4, std::nullopt);
    table.recordRead(9, ChannelContents{145'500'000, rmFMN});
    table.setContents(3, ChannelContents{146'500'000, rmAM}); // overwritten
    table.setContents(4, ChannelContents{145'000'000, rmFMN}); // filled
    table.setContents(9, std::nullopt); // cleared
    // No recordRead for these, so the plan cannot tell what they hold and must list them apart.
    for (int number = 20; number <= 23; ++number)
        table.setContents(number, ChannelContents{433'000'000 + number * 25'000, rmFMN}); // not read

    const WritePlan plan = planWrites(table.pendingChannels());
    QCOMPARE(plan.overwritten, QList<int>{3});
    QCOMPARE(plan.filled, QList<int>{4});
    QCOMPARE(plan.cleared, QList<int>{9});
    QCOMPARE(plan.unread, range(20, 23));
    // Three edited channels that were read plus the four from 20 to 23.
    QCOMPARE(plan.writes.size(), 7);
    QCOMPARE(plan.writes.at(2).channel, 9);
    // A clear is still a write in the plan, but one without contents.
    QVERIFY(!plan.writes.at(2).contents);
    QCOMPARE(plan.summary(),
             QStringLiteral("Channels overwritten: 3.\n"
                            "Channels not read, overwritten whatever they hold: 20–23.\n"
                            "Blank channels filled: 4.\nChannels cleared: 9."));
    QVERIFY(planWrites({}).isEmpty());
    QCOMPARE(planWrites({}).summary(), QStringLiteral("Nothing to write."));
}

void tst_WritePlan::channelLists_data()
{
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QList<int>() << "";
    QTest::newRow("one") << QList<int>{7} << "7";
    // A dash needs at least three consecutive numbers.
    QTest::newRow("two in a row stay apart") << QList<int>{9, 10} << "9, 10";
    QTest::newRow("three in a row join") << QList<int>{1, 2, 3} << "1–3";
    // Input is sorted and the second 5 dropped before ranges are formed.
    QTest::newRow("mixed, unsorted, twice") << QList<int>{12, 1, 2, 3, 4, 5, 7, 9, 10, 5} << "1–5, 7, 9, 10, 12";
    QTest::newRow("all") << range(1, 99) << "1–99";
}

void tst_WritePlan::channelLists()
{
    QFETCH(QList<int>, channels);
    QFETCH(QString, text);
    QCOMPARE(channelListText(channels), text);
}

QTEST_MAIN(tst_WritePlan)
#include "tst_WritePlan.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The listening log fed by the link, against the virtual receiver on a pseudo-terminal: its own
// scan sweeping a range with three active frequencies, the GHz band switch, the port closing, and
// a memory job.

#include "bookmarks/BookmarkList.h"
#include "link/ReceiverLink.h"
#include "listening/RestRecorder.h"
#include "memory/MemoryConversation.h"
#include "memory/MemoryTable.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tools/virtual-r7000/FrontPanel.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The link open on the virtual radio's port, looking for it, and a recorder on it.
struct ListeningLink
{
    ListeningLink()
    {
        recorder.watch(&link);
        QObject::connect(&recorder, &RestRecorder::rested, [this](const ListeningRow& row) { rows.append(row); });
        LineSettings settings;
        settings.portNumber = line.comNumber();
        link.open(settings);
        link.search({});
    }

    // The broadcasts are followed once the search has found the radio; the frequency the search
    // heard is not one of the rests a test makes.
    bool found()
    {
        if (!QTest::qWaitFor([this] { return link.found(); }, 5'000))
            return false;
        recorder.finish();
        return true;
    }

    MessageRecorder messages;
    VirtualRadio line;
    ReceiverLink link;
    RestRecorder recorder;
    QList<ListeningRow> rows;
};

} // namespace

class TestListeningOnTheLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scanWithThreeActiveFrequencies();
    void ghzBandSwitchAndPortClosing();
    void memoryReadMakesNoRest();
};

void TestListeningOnTheLink::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

// 20 s of the receiver's scan over 21 channels, three of them active: the log holds the stops on
// those three, in the scan's order, each about the 3 s the scan stays, named from the bookmarks;
// the dial's 50 ms steps leave nothing.
void TestListeningOnTheLink::scanWithThreeActiveFrequencies()
{
    QTemporaryDir folder;
    BookmarkList bookmarks{BookmarkFile(folder.filePath(QStringLiteral("bookmarks.csv")))};
    bookmarks.add({QStringLiteral("Repeater input"), 145'020'000, rmFMN, {}, {}});
    bookmarks.add({QStringLiteral("Simplex"), 145'090'000, rmFMN, {}, {}});

    ListeningLink listening;
    QVERIFY(listening.found());
    listening.recorder.setBookmarkNames([&](qint64 hertz) { return bookmarks.nameAt(hertz); });
    virtualr7000::FrontPanel panel(listening.line.radio);
    QCOMPARE(panel.execute(QStringLiteral("mode FMN")), QString());
    QCOMPARE(panel.execute(QStringLiteral("active 145020000 145055000 145090000")), QString());
    QCOMPARE(panel.execute(QStringLiteral("scan 145000000 145100000 5000")), QString());
    QTest::qWait(20'000);
    QCOMPARE(panel.execute(QStringLiteral("scan off")), QString());
    QTest::qWait(200);

    const QList<qint64> active{145'020'000, 145'055'000, 145'090'000};
    const QHash<qint64, QString> names{{145'020'000, QStringLiteral("Repeater input")},
                                       {145'055'000, QString()},
                                       {145'090'000, QStringLiteral("Simplex")}};
    // A sweep takes about 1 s and its three stops 9 s: two sweeps at least, even on a slow machine.
    QVERIFY2(listening.rows.size() >= 5, qPrintable(QString::number(listening.rows.size())));
    QVERIFY2(listening.rows.size() <= 7, qPrintable(QString::number(listening.rows.size())));
    const qsizetype first = active.indexOf(listening.rows.first().hertz);
    QVERIFY(first >= 0);
    for (qsizetype i = 0; i < listening.rows.size(); ++i) {
        const ListeningRow& row = listening.rows.at(i);
        QCOMPARE(row.hertz, active.at((first + i) % active.size()));
        QCOMPARE(row.bookmark, names.value(row.hertz));
        QCOMPARE(row.mode, rmFMN);
        QVERIFY2(row.restMs >= 2'900 && row.restMs <= 4'500, qPrintable(QString::number(row.restMs)));
    }
    QVERIFY(listening.messages.errors.isEmpty());
}

// The switch moves the full frequency by 1 GHz, which ends a rest like any other change; the port
// closing ends the rest it was in.
void TestListeningOnTheLink::ghzBandSwitchAndPortClosing()
{
    ListeningLink listening;
    QVERIFY(listening.found());
    listening.recorder.setMinimumRestMs(300);
    listening.line.radio.tune(296'800'000);
    QTRY_COMPARE(listening.recorder.frequency(), 296'800'000);
    QTest::qWait(400);
    listening.link.setGhzBand(true);
    QCOMPARE(listening.recorder.frequency(), 1'296'800'000);
    QTest::qWait(400);
    listening.link.close();
    QCOMPARE(listening.recorder.frequency(), std::nullopt);

    QCOMPARE(listening.rows.size(), 2);
    QCOMPARE(listening.rows.at(0).hertz, 296'800'000);
    QCOMPARE(listening.rows.at(1).hertz, 1'296'800'000);
    for (const ListeningRow& row : listening.rows)
        QVERIFY2(row.restMs >= 390 && row.restMs < 3'000, qPrintable(QString::number(row.restMs)));
}

// A memory Read reads channel after channel, blank ones among them: the job's reads are no rests
// of the listener's, however short a rest may be. The rest on the VFO ends as the job begins, and
// following resumes where the job leaves the radio.
void TestListeningOnTheLink::memoryReadMakesNoRest()
{
    ListeningLink listening;
    QList<int> channels;
    for (int number = 1; number <= 12; ++number) {
        channels.append(number);
        if (number % 4 != 0)
            listening.line.radio.memory().store(number, {144'000'000 + number * 12'500, virtualr7000::Mode::AM});
    }
    listening.line.radio.setMode(virtualr7000::Mode::FMN);
    QVERIFY(listening.found());
    listening.recorder.setMinimumRestMs(0);
    listening.line.radio.tune(145'000'000);
    QTRY_COMPARE(listening.recorder.frequency(), 145'000'000);
    QElapsedTimer resting;
    resting.start();
    QTest::qWait(600);

    MemoryTable table;
    MemoryConversation conversation(listening.link, table);
    QSignalSpy finished(&conversation, &MemoryConversation::finished);
    QSignalSpy reported(&listening.link, &ReceiverLink::frequencyReported);
    const qint64 restBeforeJobMs = resting.elapsed();
    QVERIFY(conversation.start(MemoryJob::reading(channels)));
    QCOMPARE(listening.rows.size(), 1);
    QVERIFY(finished.wait(60'000));
    QVERIFY2(reported.size() >= channels.size(), qPrintable(QString::number(reported.size())));
    QCOMPARE(listening.recorder.frequency(), 145'000'000);
    QTest::qWait(600);
    listening.link.close();

    QCOMPARE(listening.rows.size(), 2);
    for (const ListeningRow& row : listening.rows)
        QCOMPARE(row.hertz, 145'000'000);
    // The channels are AM; the VFO, where the job leaves the radio, is FM narrow.
    QCOMPARE(listening.rows.at(1).mode, rmFMN);
    const qint64 firstMs = listening.rows.at(0).restMs;
    QVERIFY2(firstMs >= 590 && firstMs <= restBeforeJobMs + 100, qPrintable(QString::number(firstMs)));
    QVERIFY2(listening.rows.at(1).restMs >= 590, qPrintable(QString::number(listening.rows.at(1).restMs)));
}

QTEST_MAIN(TestListeningOnTheLink)
#include "tst_ListeningOnTheLink.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioChannel.h"
#include "audio/LevelSquelch.h"
#include "audio/LineSquelch.h"
#include "audio/ModemLine.h"

#include <QSignalSpy>
#include <QTest>

#include <map>

namespace {

// Modem lines set by the test, since a pseudo-terminal has none.
class FakeModemLines : public ModemLineReader
{
public:
    // The reader keeps only a pointer, so a test changes a line by writing to its own map, and
    // that map must outlive the reader.
    explicit FakeModemLines(std::map<SquelchLine::Line, bool>* levels)
        : m_levels(levels)
    {
    }
    // A line missing from the map gives nullopt, which is not the same as a low line: false is a
    // level that was read, nullopt means that none could be.
    std::optional<bool> level(SquelchLine::Line line) const override
    {
        const auto found = m_levels->find(line);
        if (found == m_levels->end())
            return std::nullopt;
        return found->second;
    }

private:
    // Not owned; it points at a local of the running test.
    std::map<SquelchLine::Line, bool>* m_levels;
};

} // namespace

// Each function ending in _data fills a table, and QTest runs the function of the same name once
// for each row. The level squelch is given its times by the test and so needs no waiting, while
// the line squelch is left to notice a changed line as the event loop runs.
class tst_Squelch : public QObject
{
    Q_OBJECT

private slots:
    void settingsAreRead_data();
    void settingsAreRead();
    void levelSquelchOpensAndHangs_data();
    void levelSquelchOpensAndHangs();
    void lineNamesAreRead_data();
    void lineNamesAreRead();
    void lineSquelchFollowsItsLine_data();
    void lineSquelchFollowsItsLine();
    void channelTakesItsSquelchFromTheLine();
};

void tst_Squelch::settingsAreRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("open");
    QTest::addColumn<double>("close");
    QTest::addColumn<int>("hang");
    // With only the open level given, the parser must supply the rest: -40 - 3 = -43 for close,
    // and 500 ms of hang.
    QTest::newRow("level alone: close 3 dB below") << "-40" << true << -40.0 << -43.0 << 500;
    QTest::newRow("level and close") << "-40:-45" << true << -40.0 << -45.0 << 500;
    QTest::newRow("all three") << "-35.5:-40:800" << true << -35.5 << -40.0 << 800;
    // The edge of what is taken: close may equal open, and the hang may be zero. The next row puts
    // close above open and is refused.
    QTest::newRow("no hang") << "-40:-40:0" << true << -40.0 << -40.0 << 0;
    // The zeros in this and the later refused rows are fillers; the test returns before it
    // compares them.
    QTest::newRow("close above open") << "-40:-30" << false << 0.0 << 0.0 << 0;
    QTest::newRow("above full scale") << "3" << false << 0.0 << 0.0 << 0;
    QTest::newRow("not a number") << "loud" << false << 0.0 << 0.0 << 0;
    QTest::newRow("negative hang") << "-40:-43:-1" << false << 0.0 << 0.0 << 0;
    QTest::newRow("too many parts") << "-40:-43:500:1" << false << 0.0 << 0.0 << 0;
    QTest::newRow("empty") << "" << false << 0.0 << 0.0 << 0;
}

void tst_Squelch::settingsAreRead()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QString problem;
    const auto settings = SquelchSettings::parse(text, &problem);
    QCOMPARE(settings.has_value(), valid);
    // The problem text must be filled exactly when the parse is refused, so one flag checks both
    // results.
    QCOMPARE(problem.isEmpty(), valid);
    if (!valid)
        return;
    QTEST(settings->openDb, "open");
    QTEST(settings->closeDb, "close");
    QTEST(settings->hangMs, "hang");
}

void tst_Squelch::levelSquelchOpensAndHangs_data()
{
    // Levels every 5 ms; open at -40, close below -43 after 20 ms.
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<QList<bool>>("open");
    // A level equal to the open threshold is enough, and it opens on that very sample.
    QTest::newRow("opens at the threshold") << QList<double>{-60, -40, -40} << QList<bool>{false, true, true};
    // -40.5 is above the close threshold of -43, but that alone does not open a shut squelch.
    QTest::newRow("stays shut just below")
        << QList<double>{-41, -40.5, -41} << QList<bool>{false, false, false};
    // -42 lies between -43 and -40. It lasts from 5 to 30 ms, longer than the 20 ms hang, so the
    // hang must not be running here.
    QTest::newRow("between the thresholds keeps it open")
        << QList<double>{-30, -42, -42, -42, -42, -42, -42} << QList<bool>{true, true, true, true, true, true, true};
    // The quiet starts at 5 ms. The squelch is still open at 20 ms and shut at 25 ms, which is 5 +
    // 20.
    QTest::newRow("closes after the hang")
        << QList<double>{-30, -60, -60, -60, -60, -60, -60} << QList<bool>{true, true, true, true, true, false, false};
    // The burst comes at 20 ms, with the first hang nearly over. Quiet begins again at 25 ms, so
    // the squelch shuts at 45 ms, not at 25.
    QTest::newRow("a burst restarts the hang")
        << QList<double>{-30, -60, -60, -60, -30, -60, -60, -60, -60, -60}
        << QList<bool>{true, true, true, true, true, true, true, true, true, false};
}

void tst_Squelch::levelSquelchOpensAndHangs()
{
    QFETCH(QList<double>, levels);
    QFETCH(QList<bool>, open);
    LevelSquelch squelch({-40.0, -43.0, 20});
    for (qsizetype i = 0; i < levels.size(); ++i) {
        // Read before the level is taken, since the return value of take must be true only when
        // this sample turned the state over.
        const bool wasOpen = squelch.isOpen();
        const bool changed = squelch.take(levels.at(i), i * 5);
        QCOMPARE(squelch.isOpen(), open.at(i));
        QCOMPARE(changed, wasOpen != open.at(i));
    }
}

void tst_Squelch::lineNamesAreRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("low");
    // The line goes through the table as an int, and the test casts the parsed one to int too, so
    // that QTEST compares like with like.
    QTest::newRow("cts") << "cts" << true << int(SquelchLine::Line::Cts) << false;
    QTest::newRow("DSR in capitals") << "DSR" << true << int(SquelchLine::Line::Dsr) << false;
    QTest::newRow("dcd:low") << "dcd:low" << true << int(SquelchLine::Line::Dcd) << true;
    QTest::newRow("ri:low") << "ri:low" << true << int(SquelchLine::Line::Ri) << true;
    QTest::newRow("an output line") << "rts" << false << 0 << false;
    // A plain name already means open when high; only the "low" suffix is accepted.
    QTest::newRow("a polarity that is not low") << "cts:high" << false << 0 << false;
    QTest::newRow("empty") << "" << false << 0 << false;
}

void tst_Squelch::lineNamesAreRead()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto line = SquelchLine::parse(text);
    QCOMPARE(line.has_value(), valid);
    if (!valid)
        return;
    QTEST(int(line->line), "line");
    QTEST(line->openWhenLow, "low");
    // The text must lead back to the same setting, in lower case: "DSR" comes back as "dsr" and
    // "dcd:low" unchanged.
    QCOMPARE(line->text(), text.toLower());
}

void tst_Squelch::lineSquelchFollowsItsLine_data()
{
    QTest::addColumn<bool>("openWhenLow");
    QTest::addColumn<bool>("level");
    QTest::addColumn<bool>("open");
    QTest::newRow("high is open") << false << true << true;
    QTest::newRow("low is closed") << false << false << false;
    QTest::newRow(":low, low is open") << true << false << true;
    QTest::newRow(":low, high is closed") << true << true << false;
}

void tst_Squelch::lineSquelchFollowsItsLine()
{
    QFETCH(bool, openWhenLow);
    QFETCH(bool, level);
    QFETCH(bool, open);
    // The line starts at the opposite level, so that setting it below is a real change and the
    // signal has something to report.
    std::map<SquelchLine::Line, bool> levels{{SquelchLine::Line::Dsr, !level}};
    LineSquelch squelch(std::make_unique<FakeModemLines>(&levels), {SquelchLine::Line::Dsr, openWhenLow});
    // The state is right straight after construction, before the event loop has run.
    QCOMPARE(squelch.isOpen(), !open);
    QSignalSpy changed(&squelch, &LineSquelch::changed);
    // Nothing tells the squelch that the map has changed. QTRY_COMPARE keeps the event loop
    // running until the squelch has seen it and sent its one signal.
    levels[SquelchLine::Line::Dsr] = level;
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), open);
    QCOMPARE(squelch.isOpen(), open);
    // A line that cannot be read (the port closed) is a closed squelch.
    levels.clear();
    QTRY_VERIFY(!squelch.isOpen());
}

void tst_Squelch::channelTakesItsSquelchFromTheLine()
{
    AudioChannel channel([] { return RecordingSubject{}; });
    // No value means that the channel has no squelch to ask, where false would mean a closed one.
    QCOMPARE(channel.squelchOpen(), std::nullopt);
    std::map<SquelchLine::Line, bool> levels{{SquelchLine::Line::Cts, false}};
    // The spy is in place before the line is set, so the count of 1 below covers both setting the
    // line and its later rise.
    QSignalSpy changed(&channel, &AudioChannel::squelchChanged);
    channel.setSquelchLine(std::make_unique<FakeModemLines>(&levels), {SquelchLine::Line::Cts, false});
    // With no input chosen, the line still tells the squelch, but there is no level.
    QCOMPARE(channel.squelchOpen(), std::optional<bool>(false));
    QCOMPARE(channel.strength(), std::nullopt);
    levels[SquelchLine::Line::Cts] = true;
    QTRY_COMPARE(channel.squelchOpen(), std::optional<bool>(true));
    QCOMPARE(changed.size(), 1);
    channel.clearSquelchLine();
    QCOMPARE(channel.squelchOpen(), std::nullopt);
    // Taking the line away is itself a change, from open to no squelch, and is signalled as the
    // second one.
    QCOMPARE(changed.size(), 2);
}

// A core application is enough: the tests need an event loop for the waiting checks, but no
// display.
QTEST_GUILESS_MAIN(tst_Squelch)
#include "tst_Squelch.moc"

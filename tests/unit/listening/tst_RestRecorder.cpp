// SPDX-License-Identifier: GPL-3.0-or-later
// Rests from the frequency reports, on a clock the test drives: which stays make a row, with
// what start, length, mode, bookmark name and recordings.

#include "formats/ModeText.h"
#include "listening/RestRecorder.h"
#include "tests/unit/listening/ManualClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// "14:03:05 145500000 FMN 2.5 NOAA 7", with " [a.flac b.flac]" after a rest with recordings.
QString rowText(const ListeningRow& row)
{
    // The two single arg() calls fill %1 and %2, then the three-string call fills %3 to %5 in one
    // pass, so a percent sign in a bookmark name is never taken for a place marker. A dash stands
    // for a missing mode or bookmark.
    const QString text = QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(row.start.time().toString(QStringLiteral("HH:mm:ss")))
                             .arg(row.hertz)
                             .arg(row.mode ? ModeText::name(*row.mode) : QStringLiteral("-"),
                                  ListeningCsv::secondsText(row.restMs),
                                  row.bookmark.isEmpty() ? QStringLiteral("-") : row.bookmark);
    return row.recordings.isEmpty() ? text : text + QStringLiteral(" [%1]").arg(row.recordings.join(u' '));
}

} // namespace

// Each row of rests_data() is a small script of timed events that rests() plays into a fresh
// recorder. No test waits in real time: a stay lasts as long as the manual clock is told.
class TestRestRecorder : public QObject
{
    Q_OBJECT

private slots:
    void rests_data();
    void rests();
    void minimumRestIsASetting();
};

// Event times are milliseconds on the manual clock, whose zero the expected rows show as 14:03:05.
// The last frequency of a script yields a row only if a later event ends its stay.
void TestRestRecorder::rests_data()
{
    QTest::addColumn<QStringList>("events"); // "<ms> frequency <hertz>", "<ms> mode <name>", "<ms> finish"
    QTest::addColumn<QStringList>("rows"); // start, hertz, mode, seconds, bookmark

    // The minimum counts as enough: 2000 - 0 = 2000 ms makes a row, while 1999 ms in the next case
    // does not.
    QTest::newRow("a rest of two seconds is one") << QStringList{"0 frequency 145500000", "2000 frequency 145600000"}
                                                  << QStringList{"14:03:05 145500000 - 2.0 -"};
    QTest::newRow("a moment less is none")
        << QStringList{"0 frequency 145500000", "1999 frequency 145600000"} << QStringList{};
    QTest::newRow("reports of the same frequency do not cut the rest")
        << QStringList{"0 frequency 145500000", "700 frequency 145500000", "1500 frequency 145500000",
                       "2500 frequency 145600000"}
        << QStringList{"14:03:05 145500000 - 2.5 -"};
    // Steps 50 ms apart stay under the minimum. The stops run from 150 to 3150 and from 3250 to
    // 6250, 3000 ms each; the frequency reported at 6250 is never left, so it gives no row.
    QTest::newRow("a sweeping scan leaves nothing, its stops do")
        << QStringList{"0 frequency 145000000",    "50 frequency 145005000",   "100 frequency 145010000",
                       "150 frequency 145015000",  "3150 frequency 145020000", "3200 frequency 145025000",
                       "3250 frequency 145030000", "6250 frequency 145035000"}
        << QStringList{"14:03:05 145015000 - 3.0 -", "14:03:08 145030000 - 3.0 -"};
    // 1999 ms after 14:03:05 is still within second 06, so the start is cut to the second and not
    // rounded up to 07.
    QTest::newRow("the start is on the second the rest began")
        << QStringList{"1999 frequency 145500000", "4999 frequency 145600000"}
        << QStringList{"14:03:06 145500000 - 3.0 -"};
    // AM arrives at 9000, only 100 ms before the second rest ends at 9100, and still names the
    // whole rest of 6.1 s.
    QTest::newRow("the mode the rest ended in")
        << QStringList{"0 mode AM",    "0 frequency 118100000",   "1000 mode FMN", "3000 frequency 145500000",
                       "9000 mode AM", "9100 frequency 145600000"}
        << QStringList{"14:03:05 118100000 FMN 3.0 -", "14:03:08 145500000 AM 6.1 -"};
    // 162550000 and 162550099 share a bookmark but are different frequencies, so the change at
    // 2000 still ends one rest and starts another.
    QTest::newRow("the bookmark's name") << QStringList{"0 frequency 162550000", "2000 frequency 162550099",
                                                        "4000 frequency 145000000", "6000 frequency 1296800000",
                                                        "9000 finish"}
                                         << QStringList{"14:03:05 162550000 - 2.0 NOAA 7",
                                                        "14:03:07 162550099 - 2.0 NOAA 7", "14:03:09 145000000 - 2.0 -",
                                                        "14:03:11 1296800000 - 3.0 23 cm beacon"};
    // The second finish finds no rest to end and must add no row. The stay reopened at 3000 lasts
    // only 1000 ms, so it leaves none either.
    QTest::newRow("the port closing ends the rest, and a new opening starts one")
        << QStringList{"0 frequency 145500000", "2500 finish", "2600 finish", "3000 frequency 145500000",
                       "4000 frequency 145600000"}
        << QStringList{"14:03:05 145500000 - 2.5 -"};
    QTest::newRow("a rest links the recordings made during it")
        << QStringList{"0 frequency 145500000", "500 recording a.flac", "1500 recording b.flac",
                       "3000 frequency 145600000", "3500 recording c.flac", "6000 finish"}
        << QStringList{"14:03:05 145500000 - 3.0 - [a.flac b.flac]", "14:03:08 145600000 - 3.0 - [c.flac]"};
    // a.flac comes before any frequency and b.flac falls in a stay of 900 ms. Neither may be
    // carried over into the rest that starts at 1000.
    QTest::newRow("a recording outside a rest, or in a stay too short, goes with no row")
        << QStringList{"0 recording a.flac", "100 frequency 145500000", "200 recording b.flac",
                       "1000 frequency 145600000", "4000 finish"}
        << QStringList{"14:03:06 145600000 - 3.0 -"};
    // Even 60 seconds on one frequency report nothing, because a row is made when the rest ends.
    QTest::newRow("a rest in progress is no row yet")
        << QStringList{"0 frequency 145500000", "60000 frequency 145500000"} << QStringList{};
}

void TestRestRecorder::rests()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, rows);

    ManualClock clock;
    RestRecorder recorder(clock);
    // Dividing by 100 matches anywhere in the same 100 Hz step: 162550099 / 100 is 1625500, as for
    // 162550000. The beacon needs the exact hertz. An empty string means no bookmark, which
    // rowText() shows as a dash.
    recorder.setBookmarkNames([](qint64 hertz) {
        if (hertz / 100 == 1'625'500)
            return QStringLiteral("NOAA 7");
        return hertz == 1'296'800'000 ? QStringLiteral("23 cm beacon") : QString();
    });
    QStringList recorded;
    // Recorder and test live in one thread, so the lambda runs while the signal is emitted and the
    // list is complete without an event loop.
    connect(&recorder, &RestRecorder::rested, this, [&](const ListeningRow& row) { recorded << rowText(row); });
    for (const QString& event : events) {
        const QStringList words = event.split(u' ');
        // The clock moves before the event is handed over, so that the recorder sees the event at
        // its own time.
        clock.setElapsedMs(words.at(0).toLongLong());
        if (words.at(1) == QLatin1String("frequency"))
            recorder.takeFrequency(words.at(2).toLongLong());
        else if (words.at(1) == QLatin1String("recording"))
            recorder.takeRecording(words.at(2));
        else if (words.at(1) == QLatin1String("mode"))
            recorder.takeMode(*ModeText::fromName(words.at(2)));
        else
            recorder.finish();
    }
    QCOMPARE(recorded, rows);
}

// With the minimum raised to 5000, the stay from 0 to 4999 is one millisecond short, and the one
// from 4999 to 9999 is exactly long enough.
void TestRestRecorder::minimumRestIsASetting()
{
    ManualClock clock;
    RestRecorder recorder(clock);
    QCOMPARE(recorder.minimumRestMs(), 2000);
    recorder.setMinimumRestMs(5000);
    QSignalSpy rested(&recorder, &RestRecorder::rested);
    recorder.takeFrequency(145'500'000);
    clock.setElapsedMs(4999);
    recorder.takeFrequency(145'600'000);
    QCOMPARE(rested.size(), 0);
    clock.setElapsedMs(9999);
    recorder.takeFrequency(145'700'000);
    QCOMPARE(rested.size(), 1);
    // The recorder gives the frequency it is on now, not that of the rest just reported.
    QCOMPARE(recorder.frequency(), 145'700'000);
}

QTEST_GUILESS_MAIN(TestRestRecorder)
#include "tst_RestRecorder.moc"

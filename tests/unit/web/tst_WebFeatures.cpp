// SPDX-License-Identifier: GPL-3.0-or-later
// The browser remote's bookmarks, listening log and scan, with real sockets on loopback and the
// link on the virtual receiver: what every browser is sent, what a browser's messages do to the
// radio (the frames on the line), and what is refused, to that browser alone.

#include "bookmarks/BookmarkList.h"
#include "link/CivFrame.h"
#include "link/ReceiverLink.h"
#include "listening/ListeningHistory.h"
#include "scan/ScanList.h"
#include "scan/ScanSquelch.h"
#include "scan/Scanner.h"
#include "tests/fixtures/HandSquelch.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tests/unit/web/WebTestClient.h"
#include "web/RemoteBookmarks.h"
#include "web/RemoteLog.h"
#include "web/WebRemote.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The bookmarks several tests share. Their order matters: the tests count on Tower being at index
// 2 and on the Marine entries being at 0, 1 and 4. With that gap, a filtered page in which row
// number and list index differ gets tested too: under the filter "marine", Ch 6 is row 2 but has
// index 4.
QList<Bookmark> someBookmarks()
{
    return {
        {QStringLiteral("Ch 16"), 156'800'000, rmFMN, {QStringLiteral("Marine")}, QStringLiteral("distress"), false},
        {QStringLiteral("Ch 9"), 156'450'000, rmFMN, {QStringLiteral("Marine")}, {}, false},
        {QStringLiteral("Tower"), 118'100'000, rmAM, {QStringLiteral("Air")}, {}, false},
        {QStringLiteral("Repeater"), 145'500'000, rmFMN, {}, QStringLiteral("club net on Tuesdays"), false},
        {QStringLiteral("Ch 6"), 156'300'000, rmFMN, {QStringLiteral("Marine")}, {}, false},
    };
}

// The names on a bookmarks page in the order the page gives them, so a comparison checks order as
// well as content. A message without rows reads as an empty array and gives an empty list.
QStringList namesOf(const QJsonObject& page)
{
    QStringList names;
    for (const QJsonValue& row : page.value("rows").toArray())
        names.append(row.toObject().value("name").toString());
    return names;
}

// A log row of 3'000 ms, told apart by its second within one fixed minute. The second must stay in
// 0 to 59, as QTime is invalid beyond that.
ListeningRow rest(int second, qint64 hertz)
{
    return {QDateTime(QDate(2025, 3, 1), QTime(14, 0, second)), hertz, rmFMN, 3'000, {}, {}};
}

// The Origin of the page served on this port, which a test browser must name for its socket to be
// accepted.
QString originOf(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// The link on the virtual radio, found; the program's bookmarks, log and scanner, with the list
// named chosen (none when it is empty); the remote on all of them, listening on loopback.
struct Bench
{
    // The members are built in the order they are declared, not in the order of this list. The
    // folder stands before both files below, so its path is ready when they ask for it.
    explicit Bench(const QString& list = QStringLiteral("Marine"))
        : bookmarks(BookmarkFile(folder.filePath(QStringLiteral("bookmarks.csv")))),
          history(folder.filePath(QStringLiteral("listening-log.csv")))
    {
        // The link is given the virtual line's own port number. The search started here goes on
        // after the constructor ends, so a test that needs the radio calls found() first.
        LineSettings settings;
        settings.portNumber = line.comNumber();
        link.open(settings);
        link.search({});
        // Short settle and window times let the scan go round its channels within a test. The
        // resume time of 60 seconds is far longer than WaitMs, so a stopped scan is moved on by
        // the test's messages and not by the clock.
        ScanTiming timing;
        timing.settleMs = 20;
        timing.windowMs = 20;
        timing.resumeMs = 60'000;
        scanner.setTiming(timing);
        // Filled before the scan list is chosen below, since that choice is made from the
        // bookmarks as they are at that moment.
        bookmarks.addAll(someBookmarks());
        remote.setBookmarks(&bookmarks);
        remote.setListeningHistory(&history);
        // An empty name leaves the scanner with no list at all, which is the case
        // scanWithoutAListSaysWhy needs.
        if (!list.isEmpty()) {
            QString problem;
            // The channels are worked out from the bookmarks once, here. If the name cannot be
            // resolved, chosen is empty and the scanner is left without a list.
            const std::optional<ChosenScanList> chosen =
                chooseScanList(list, {}, ScanMaterial{bookmarks.bookmarks(), {}, std::nullopt}, &problem);
            if (chosen)
                scanner.choose(chosen->list.name, chosen->channels);
        }
        // The remote has its bookmarks, log and scanner before it listens, so the first browser to
        // connect is already greeted with all of them.
        remote.setScanner(&scanner);
        // Port 0 lets the system pick a free one, so that benches never compete for a fixed
        // number. port() tells which it became.
        remote.listen(QHostAddress::LocalHost, 0);
    }
    // Waits up to five seconds for the search to succeed and for its requests to be answered.
    // Without the second condition, leftovers of the search could still be on the line when a test
    // starts counting frames.
    bool found() { return QTest::qWaitFor([this] { return link.found() && link.pendingRequests() == 0; }, 5'000); }
    quint16 port() const { return remote.serverPort(); }

    // The order of these members is their order of construction, and the reverse is their order of
    // destruction. Whatever holds a pointer or reference to another member must be declared after
    // it.
    MessageRecorder messages;
    QTemporaryDir folder;
    VirtualRadio line;
    ReceiverLink link;
    // Reads the virtual radio, and is opened by hand with setActive, so a test decides on which
    // frequencies the scan finds a signal.
    HandSquelch squelch{line.radio};
    Scanner scanner{&link, &squelch};
    BookmarkList bookmarks;
    ListeningHistory history;
    // Last, so that it is destroyed first, while the link, scanner, bookmarks and history it
    // points to still exist.
    WebRemote remote{&link};
};

// A browser with the program's first messages in hand.
struct Browser : WebTestClient
{
    // Passes the origin of the server's own page, so this browser is never the one refused for
    // coming from elsewhere.
    explicit Browser(quint16 port)
        : WebTestClient(port, originOf(port))
    {
    }
    // Waits for the state and then for the first page of bookmarks. After it, last() is that page,
    // which several tests read straight away.
    bool greeted() { return waitForState() && waitFor(QStringLiteral("bookmarks")); }
    // The errors sent to this browser so far.
    QStringList errors() const
    {
        QStringList texts;
        for (const QJsonObject& message : messages()) {
            if (message.value("type").toString() == QLatin1String("error"))
                texts.append(message.value("text").toString());
        }
        return texts;
    }
    // The latest message of this type, seen or not.
    QJsonObject latest(const QString& type) const
    {
        const QList<QJsonObject> all = messages();
        // Searched from the end, so that the newest one wins when several of a type have come,
        // without waiting for more.
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            if (all[i].value("type").toString() == type)
                return all[i];
        }
        // An empty object stands for "none yet". Its values read as false, empty or zero, so a
        // caller for whom that matters checks isEmpty() first.
        return {};
    }
};

// For waits that cross a socket and the simulated line. It is only an upper bound: the waiting
// macros go on as soon as the condition holds.
constexpr int WaitMs = 10'000;

} // namespace

class tst_WebFeatures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bookmarksListedAndFiltered_data();
    void bookmarksListedAndFiltered();
    void longListsComeInPagesUnderTheCaps();
    void chosenBookmarkTunesTheRadio();
    void changesToTheListReachEveryBrowser();
    void logRowsArriveLive();
    void scanWorkedFromThePage();
    void scanWithoutAListSaysWhy();
    void badMessagesAnswerOnlyTheirBrowser_data();
    void badMessagesAnswerOnlyTheirBrowser();
};

void tst_WebFeatures::initTestCase()
{
    // Tried once before anything else, as every bench needs such a line. A skip in initTestCase
    // skips all the tests of the class, instead of failing each one on a system without
    // pseudo-terminals.
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void tst_WebFeatures::bookmarksListedAndFiltered_data()
{
    // Each row is a filter and the names it must leave, in the list's order. Between them the rows
    // reach the name, tag, note, frequency and mode of a bookmark.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("no filter: every one, in the list's order")
        << QString() << QStringList{"Ch 16", "Ch 9", "Tower", "Repeater", "Ch 6"};
    QTest::newRow("a tag, in any case") << QStringLiteral("marine") << QStringList{"Ch 16", "Ch 9", "Ch 6"};
    QTest::newRow("a word of a note") << QStringLiteral("tuesdays") << QStringList{"Repeater"};
    // Only 156'800'000 Hz is written with 156.8 in megahertz. The other two marine channels are
    // 156.45 and 156.3.
    QTest::newRow("the frequency in megahertz") << QStringLiteral("156.8") << QStringList{"Ch 16"};
    // All three marine channels match "marine" and "ch", but 9 is found in one alone. A filter
    // that took any word as enough would give three names here.
    QTest::newRow("every word must match") << QStringLiteral("marine ch 9") << QStringList{"Ch 9"};
    QTest::newRow("a mode's name") << QStringLiteral("AM") << QStringList{"Tower"};
    QTest::newRow("nothing matches") << QStringLiteral("satellite") << QStringList{};
}

void tst_WebFeatures::bookmarksListedAndFiltered()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    Bench bench;
    Browser browser(bench.port());
    QVERIFY(browser.greeted());
    // The page sent unasked on connecting is the unfiltered one, whatever filter this row goes on
    // to try.
    QCOMPARE(namesOf(browser.last()), (QStringList{"Ch 16", "Ch 9", "Tower", "Repeater", "Ch 6"}));
    QCOMPARE(browser.last().value("listed").toInt(), 5);

    browser.send(QJsonDocument(QJsonObject{{"type", "bookmarks"}, {"filter", filter}, {"offset", 0}}).toJson());
    QVERIFY(browser.waitFor(QStringLiteral("bookmarks")));
    // The filter comes back with the page, which shows that this is the answer to the request and
    // not another unfiltered page.
    QCOMPARE(browser.last().value("filter").toString(), filter);
    QCOMPARE(namesOf(browser.last()), names);
    // shown counts the bookmarks that match, listed the whole list. For "marine" they are 3 and 5,
    // and listed stays 5 even when nothing matches.
    QCOMPARE(browser.last().value("shown").toInt(), names.size());
    QCOMPARE(browser.last().value("listed").toInt(), 5);
    // Each row names its place in the whole list, which a browser tunes it by.
    for (const QJsonValue& row : browser.last().value("rows").toArray()) {
        const Bookmark& listed = bench.bookmarks.at(row.toObject().value("index").toInt());
        QCOMPARE(row.toObject().value("name").toString(), listed.name);
        QCOMPARE(qint64(row.toObject().value("hertz").toDouble()), listed.hertz);
    }
}

// Thousands of bookmarks with long names: each page within its rows and bytes, and the pages one
// after the other give every bookmark once.
void tst_WebFeatures::longListsComeInPagesUnderTheCaps()
{
    Bench bench;
    QList<Bookmark> many;
    // Each é takes two bytes in UTF-8, so a name of 400 of them is over 800 bytes. That makes the
    // limit on bytes matter as well as the one on rows, and the number in front keeps the names
    // distinct.
    for (int i = 0; i < 1'200; ++i)
        many.append({QStringLiteral("%1 %2").arg(i).arg(QString(400, QChar(u'é'))), 30'000'000 + i * 12'500, rmAM,
                     {QStringLiteral("Many")}, {}, false});
    // These follow the five of the bench, so their indexes run from 5 to 1'204 while their offsets
    // under the filter "many" run from 0.
    bench.bookmarks.addAll(many);
    Browser browser(bench.port());
    QVERIFY(browser.greeted());
    // The indexes met so far. One met twice means that pages overlap, and fewer than 1'200 at the
    // end means that some were left out.
    QSet<int> seen;
    int offset = 0;
    // The bound ends the test if the pages never reach the end. It asks for an average of at least
    // six rows a page, as 200 times 6 is 1'200.
    for (int pages = 0; pages < 200; ++pages) {
        browser.send(QJsonDocument(QJsonObject{{"type", "bookmarks"}, {"filter", "many"}, {"offset", offset}}).toJson());
        QVERIFY(browser.waitFor(QStringLiteral("bookmarks")));
        const QJsonObject page = browser.last();
        QCOMPARE(page.value("offset").toInt(), offset);
        QCOMPARE(page.value("shown").toInt(), 1'200);
        const QJsonArray rows = page.value("rows").toArray();
        // An empty page would leave the offset where it is, and the same page would be asked for
        // again and again.
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.size() <= RemoteBookmarks::PageRows);
        // Measured in compact form, as the limit is on bytes and not on characters. A failure
        // prints the size that was found.
        QVERIFY2(QJsonDocument(page).toJson(QJsonDocument::Compact).size() <= RemoteBookmarks::PageBytes,
                 qPrintable(QString::number(QJsonDocument(page).toJson(QJsonDocument::Compact).size())));
        for (const QJsonValue& row : rows) {
            QVERIFY(!seen.contains(row.toObject().value("index").toInt()));
            seen.insert(row.toObject().value("index").toInt());
            QVERIFY(row.toObject().value("name").toString().size() <= RemoteBookmarks::MostChars);
        }
        // The next page starts after the rows that really came, not after PageRows, since the
        // limit on bytes can end a page early.
        offset += int(rows.size());
        if (offset >= 1'200)
            break;
    }
    QCOMPARE(seen.size(), 1'200);
}

void tst_WebFeatures::chosenBookmarkTunesTheRadio()
{
    Bench bench;
    // The radio must be found before it can be tuned, and the search's own traffic must be over
    // before the frames are counted.
    QVERIFY(bench.found());
    Browser choosing(bench.port());
    Browser watching(bench.port());
    QVERIFY(choosing.greeted());
    QVERIFY(watching.greeted());
    // Taken from the page as a browser would take it, so that the index and hertz sent back are
    // the server's own values.
    const QJsonObject tower = choosing.last().value("rows").toArray().at(2).toObject();
    QCOMPARE(tower.value("name").toString(), QStringLiteral("Tower"));
    // Forgets the frames of the search, so that those found below come from the choice of the
    // bookmark.
    bench.line.clearWire();
    choosing.send(QJsonDocument(QJsonObject{{"type", "bookmark"},
                                            {"index", tower.value("index")},
                                            {"hertz", tower.value("hertz")}})
                      .toJson());
    QTRY_COMPARE_WITH_TIMEOUT(bench.line.radio.frequency(), qint64(118'100'000), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(bench.line.radio.mode(), VirtualR7000::Mode::AM, WaitMs);
    // The frames the window's tuning sends: the frequency, then the mode.
    const QList<QByteArray> frames = bench.line.framesSent();
    // The frame takes the frequency in steps of 100 Hz: 118'100'000 / 100 is 1'181'000.
    const qsizetype tuned = frames.indexOf(CivFrame::setFrequency(1'181'000));
    const qsizetype moded = frames.indexOf(CivFrame::setMode(bench.link.radioAddress(), *CivFrame::modeSetting(rmAM)));
    // indexOf gives -1 for a frame that was not sent. With tuned at 0 or more, moded > tuned shows
    // both that the mode was sent and that it came second.
    QVERIFY2(tuned >= 0 && moded > tuned, qPrintable(QString::fromLatin1(frames.join("|").toHex(' '))));
    // Every browser sees where the radio went; no one is told of an error.
    QTRY_COMPARE_WITH_TIMEOUT(watching.latestState().value("hertz").toDouble(), 118'100'000.0, WaitMs);
    // Checked before the refused choice below, which does put an error in this browser's list.
    QVERIFY(choosing.errors().isEmpty());

    // The list changed under the browser: the bookmark it names is no longer on that frequency.
    choosing.send(R"({"type":"bookmark","index":2,"hertz":145500000})");
    QVERIFY(choosing.waitFor(QStringLiteral("error")));
    QVERIFY(choosing.last().value("text").toString().contains(QLatin1String("choose it again")));
    // Index 2 is Tower and 145'500'000 Hz is the Repeater's. As the two disagree, the radio goes
    // to neither and stays on 118.1 MHz.
    QCOMPARE(bench.line.radio.frequency(), qint64(118'100'000));
    QVERIFY(watching.errors().isEmpty());
}

void tst_WebFeatures::changesToTheListReachEveryBrowser()
{
    Bench bench;
    Browser all(bench.port());
    Browser marine(bench.port());
    QVERIFY(all.greeted());
    QVERIFY(marine.greeted());
    // Its page is awaited before the list is changed. Otherwise the next wait could take this
    // answer for the news of the change.
    marine.send(R"({"type":"bookmarks","filter":"marine","offset":0})");
    QVERIFY(marine.waitFor(QStringLiteral("bookmarks")));

    bench.bookmarks.add({QStringLiteral("Ch 13"), 156'650'000, rmFMN, {QStringLiteral("Marine")}, {}, false});
    QVERIFY(all.waitFor(QStringLiteral("bookmarks")));
    QVERIFY(marine.waitFor(QStringLiteral("bookmarks")));
    QCOMPARE(namesOf(all.last()).last(), QStringLiteral("Ch 13"));
    // Five bookmarks from the bench and the one just added.
    QCOMPARE(all.last().value("listed").toInt(), 6);
    // Each browser keeps its own filter.
    QCOMPARE(namesOf(marine.last()), (QStringList{"Ch 16", "Ch 9", "Ch 6", "Ch 13"}));

    // Takes out Ch 16, the first of the list, so every index after it moves down by one. That is
    // why browsers are sent their pages again.
    bench.bookmarks.remove(0);
    QVERIFY(marine.waitFor(QStringLiteral("bookmarks")));
    QCOMPARE(namesOf(marine.last()), (QStringList{"Ch 9", "Ch 6", "Ch 13"}));
    QCOMPARE(marine.last().value("listed").toInt(), 5);
}

void tst_WebFeatures::logRowsArriveLive()
{
    Bench bench;
    // Logged before the browser connects, so the first log message must carry what is already
    // there.
    bench.history.append(rest(0, 162'550'000));
    Browser browser(bench.port());
    QVERIFY(browser.greeted());
    QVERIFY(browser.waitFor(QStringLiteral("log")));
    QCOMPARE(browser.last().value("rows").toArray().size(), 1);

    // 25 more make 26 rows, more than a log message carries, so the oldest ones must fall out of
    // it.
    for (int second = 1; second <= 25; ++second)
        bench.history.append(rest(second, 145'000'000 + second * 12'500));
    // The rows may come in any number of messages, so the latest one is looked at until it is both
    // full and headed by the last row. Fullness alone would not do, as it is reached before the
    // last row is in. The newest is at 145'000'000 + 25 * 12'500 = 145'312'500 Hz.
    QTRY_VERIFY_WITH_TIMEOUT(browser.latest(QStringLiteral("log")).value("rows").toArray().size() == RemoteLog::LatestRows
                                 && browser.latest(QStringLiteral("log")).value("rows").toArray().at(0).toObject().value("hertz")
                                            .toDouble() == 145'312'500.0,
                             WaitMs);
    const QJsonObject newest = browser.latest(QStringLiteral("log")).value("rows").toArray().at(0).toObject();
    QCOMPARE(newest.value("frequency").toString(), QStringLiteral("145.3125"));
    QCOMPARE(newest.value("mode").toString(), QStringLiteral("FMN"));
    QCOMPARE(newest.value("seconds").toString(), QStringLiteral("3.0"));
    // Only the beginning is compared, which leaves open what follows the seconds.
    QVERIFY(newest.value("start").toString().startsWith(QLatin1String("2025-03-01T14:00:25")));
    const QJsonObject oldest = browser.latest(QStringLiteral("log")).value("rows").toArray().last().toObject();
    // 145'075'000 is 145'000'000 + 6 * 12'500, the row of second 6. From 6 to 25 there are 20
    // rows, so this also fixes LatestRows at 20.
    QCOMPARE(oldest.value("hertz").toDouble(), 145'075'000.0);
}

void tst_WebFeatures::scanWorkedFromThePage()
{
    Bench bench;
    QVERIFY(bench.found());
    QList<qint64> tuned;
    // Notes every channel the scanner tunes, in order. The tests below read the scan's path from
    // this list.
    connect(&bench.scanner, &Scanner::channelTuned, this, [&tuned](const ScanChannel& channel) { tuned.append(channel.hertz); });
    Browser working(bench.port());
    Browser watching(bench.port());
    QVERIFY(working.greeted());
    QVERIFY(watching.greeted());
    // greeted() waits for the state and the bookmarks but not for the scan's message, so that one
    // is waited for here.
    QTRY_VERIFY_WITH_TIMEOUT(!watching.latest(QStringLiteral("scan")).isEmpty(), WaitMs);
    QCOMPARE(watching.latest(QStringLiteral("scan")).value("active").toBool(), false);
    QCOMPARE(watching.latest(QStringLiteral("scan")).value("list").toString(), QStringLiteral("Marine"));

    working.send(R"({"type":"scan","do":"start"})");
    QTRY_VERIFY_WITH_TIMEOUT(watching.latest(QStringLiteral("scan")).value("active").toBool(), WaitMs);
    QVERIFY(bench.scanner.isActive());
    QCOMPARE(bench.scanner.listName(), QStringLiteral("Marine"));
    // The three bookmarks tagged Marine, in the list's order.
    QTRY_VERIFY_WITH_TIMEOUT(tuned.size() >= 3, WaitMs);
    // The order is checked from the first tuning on: channels 16, 9 and 6. Tower and the Repeater
    // are not tagged Marine and must not be among them.
    QCOMPARE(tuned.mid(0, 3), (QList<qint64>{156'800'000, 156'450'000, 156'300'000}));

    // A signal on channel 9: the scan stops there, and every browser is told where.
    bench.squelch.setActive({156'450'000});
    QTRY_COMPARE_WITH_TIMEOUT(bench.scanner.state(), Scanner::State::Stopped, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(watching.latest(QStringLiteral("scan")).value("state").toString(), QStringLiteral("stopped"),
                              WaitMs);
    const QJsonObject stoppedAt = watching.latest(QStringLiteral("scan")).value("stoppedAt").toObject();
    QCOMPARE(stoppedAt.value("hertz").toDouble(), 156'450'000.0);
    QCOMPARE(stoppedAt.value("name").toString(), QStringLiteral("Ch 9"));

    // Skip goes on to the next channel at once, though the squelch is still open.
    qsizetype before = tuned.size();
    working.send(R"({"type":"scan","do":"skip"})");
    QTRY_VERIFY_WITH_TIMEOUT(tuned.size() > before, WaitMs);
    QCOMPARE(tuned.at(before), qint64(156'300'000));

    // Locked out, channel 9 is passed by for the rest of the scan.
    QTRY_COMPARE_WITH_TIMEOUT(bench.scanner.state(), Scanner::State::Stopped, WaitMs);
    working.send(R"({"type":"scan","do":"lockout"})");
    QTRY_COMPARE_WITH_TIMEOUT(bench.scanner.state(), Scanner::State::Sweeping, WaitMs);
    before = tuned.size();
    // Two channels are left, so four tunings are two full rounds. With channel 9 still in the
    // list, it would have come up within any three.
    QTRY_VERIFY_WITH_TIMEOUT(tuned.size() >= before + 4, WaitMs);
    QVERIFY(!tuned.mid(before).contains(156'450'000));

    working.send(R"({"type":"scan","do":"stop"})");
    QTRY_VERIFY_WITH_TIMEOUT(!watching.latest(QStringLiteral("scan")).value("active").toBool(), WaitMs);
    QVERIFY(!bench.scanner.isActive());
    // Nothing to stop now: told to the browser that asked.
    working.send(R"({"type":"scan","do":"skip"})");
    QVERIFY(working.waitFor(QStringLiteral("error")));
    QCOMPARE(working.last().value("text").toString(), QStringLiteral("no scan is running"));
    QVERIFY(watching.errors().isEmpty());
}

void tst_WebFeatures::scanWithoutAListSaysWhy()
{
    // Braces, because with parentheses this line would declare a function named bench instead of
    // making a Bench with an empty list name.
    Bench bench{QString()};
    QVERIFY(bench.found());
    Browser browser(bench.port());
    QVERIFY(browser.greeted());
    browser.send(R"({"type":"scan","do":"start"})");
    QVERIFY(browser.waitFor(QStringLiteral("error")));
    QCOMPARE(browser.last().value("text").toString(),
             QStringLiteral("No scan: no scan list has been chosen"));
    // The reason is also kept in the scan's own message, so the page can show it beside the scan
    // and not only as a passing error.
    QTRY_COMPARE_WITH_TIMEOUT(browser.latest(QStringLiteral("scan")).value("message").toString(), browser.last().value("text").toString(), WaitMs);
    QVERIFY(!bench.scanner.isActive());
}

void tst_WebFeatures::badMessagesAnswerOnlyTheirBrowser_data()
{
    // Each row is one message and the exact words its sender must get back, so a change to the
    // server's wording has to be made here too.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("bookmarks without a filter") << QByteArray(R"({"type":"bookmarks","offset":0})")
                                                << QStringLiteral("bookmarks takes a filter and an offset");
    // The list has five bookmarks. An index past its end gets the same answer as a bookmark that
    // has changed, since a browser with an old page can send either.
    QTest::newRow("a bookmark beyond the list") << QByteArray(R"({"type":"bookmark","index":99,"hertz":156800000})")
                                                << QStringLiteral("that bookmark has changed in Vexar: choose it again");
    // The digits are right but the JSON type is not: text is refused and not converted.
    QTest::newRow("a bookmark's hertz as text") << QByteArray(R"({"type":"bookmark","index":0,"hertz":"156800000"})")
                                                << QStringLiteral("bookmark needs a whole index and a whole number of hertz");
    QTest::newRow("a scan told the unknown") << QByteArray(R"({"type":"scan","do":"erase"})")
                                             << QStringLiteral("a scan is started, stopped, skipped on or locked out of");
    QTest::newRow("a scan stopped that is not running") << QByteArray(R"({"type":"scan","do":"stop"})")
                                                        << QStringLiteral("no scan is running");
}

void tst_WebFeatures::badMessagesAnswerOnlyTheirBrowser()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, error);
    Bench bench;
    Browser sender(bench.port());
    Browser other(bench.port());
    QVERIFY(sender.greeted());
    QVERIFY(other.greeted());
    // Taken from the virtual radio itself and not from the link, so what is compared at the end is
    // where the radio really is.
    const qint64 frequency = bench.line.radio.frequency();
    sender.send(message);
    QVERIFY(sender.waitFor(QStringLiteral("error")));
    QCOMPARE(sender.last().value("text").toString(), error);
    // The other browser hears nothing of it, and the radio is where it was.
    other.send(R"({"type":"bookmarks","filter":"","offset":0})");
    // This browser's messages come in order on its one socket. Had the error been sent to it too,
    // it would have arrived before this answer, so the check that follows cannot pass merely by
    // being early.
    QVERIFY(other.waitFor(QStringLiteral("bookmarks")));
    QVERIFY(other.errors().isEmpty());
    QVERIFY(sender.isOpen());
    QCOMPARE(bench.line.radio.frequency(), frequency);
}

// The class is declared in this source file and not in a header, so its generated meta-object code
// has to be included below for it to link.
QTEST_MAIN(tst_WebFeatures)
#include "tst_WebFeatures.moc"

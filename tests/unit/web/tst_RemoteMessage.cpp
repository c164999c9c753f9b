// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's messages as the remote reads them: what each type takes, and everything else
// refused with a reason rather than guessed at.

#include "web/RemoteMessage.h"

#include <QTest>

// Feeds raw JSON messages to readRemoteMessage() and checks the RemoteMessage that comes back: a
// command with an empty error, or no command and the exact reason. Each _data() function fills a
// table, and the test of the same name runs once per row. Two tables cover accepted commands by
// the fields they fill, one covers the audio format and one the refusals. The metatype
// declarations let the two enums travel through those tables as columns.
Q_DECLARE_METATYPE(RemoteCommand::Kind)
Q_DECLARE_METATYPE(RemoteCommand::ScanAction)

class tst_RemoteMessage : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void readsTheFeatures_data();
    void readsTheFeatures();
    void audioFormat_data();
    void audioFormat();
    void refused_data();
    void refused();
};

// Fields that a kind does not use hold fillers: 0 hertz, empty text, false. These are still
// compared, so the parser must leave them at their defaults. The filler rmAM is the exception, as
// the mode is checked for Mode rows alone.
void tst_RemoteMessage::accepted_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<RemoteCommand::Kind>("kind");
    QTest::addColumn<qint64>("hertz");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("on");
    using K = RemoteCommand::Kind;
    QTest::newRow("tune") << QByteArray(R"({"type":"tune","hertz":145500000})") << K::Tune << qint64(145'500'000)
                          << QString() << int(rmAM) << false;
    QTest::newRow("tune in the GHz band") << QByteArray(R"({"type":"tune","hertz":1296000000})") << K::Tune
                                          << qint64(1'296'000'000) << QString() << int(rmAM) << false;
    // Member order and blanks carry no meaning in JSON, so the reader must look members up by
    // name.
    QTest::newRow("members in any order, blanks between")
        << QByteArray(" { \"hertz\" : 100 , \"type\" : \"step\" } ") << K::Step << qint64(100) << QString() << int(rmAM)
        << false;
    // A step may be negative, unlike a tune, which refuses -1 in refused_data().
    QTest::newRow("step down") << QByteArray(R"({"type":"step","hertz":-12500})") << K::Step << qint64(-12'500)
                               << QString() << int(rmAM) << false;
    // What counts is the value, not the spelling: 1e6 is the whole number 1000000.
    QTest::newRow("a whole number written with an exponent") << QByteArray(R"({"type":"step","hertz":1e6})")
                                                             << K::Step << qint64(1'000'000) << QString() << int(rmAM)
                                                             << false;
    // The leading blank, the decimal comma and the unit all survive. At this stage the text is not
    // read as a frequency, so hertz stays 0.
    QTest::newRow("typed text, passed on as typed") << QByteArray(R"({"type":"typed","text":" 145,5 MHz"})")
                                                    << K::Typed << qint64(0) << QStringLiteral(" 145,5 MHz")
                                                    << int(rmAM) << false;
    QTest::newRow("mode by its short name") << QByteArray(R"({"type":"mode","mode":"FMN"})") << K::Mode << qint64(0)
                                            << QString() << int(rmFMN) << false;
    // Mode names match without regard to case: "ssb" gives rmSSB.
    QTest::newRow("mode in any case") << QByteArray(R"({"type":"mode","mode":"ssb"})") << K::Mode << qint64(0)
                                      << QString() << int(rmSSB) << false;
    QTest::newRow("audio on") << QByteArray(R"({"type":"audio","on":true})") << K::Audio << qint64(0) << QString()
                              << int(rmAM) << true;
}

void tst_RemoteMessage::accepted()
{
    QFETCH(QByteArray, message);
    QFETCH(RemoteCommand::Kind, kind);
    QFETCH(qint64, hertz);
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(bool, on);
    const RemoteMessage read = readRemoteMessage(message);
    // A failed check leaves the function here, so the dereferences below run only when there is a
    // command. The parser's own reason is printed on failure.
    QVERIFY2(read.command, qPrintable(read.error));
    QVERIFY(read.error.isEmpty());
    QCOMPARE(read.command->kind, kind);
    QCOMPARE(read.command->hertz, hertz);
    QCOMPARE(read.command->text, text);
    // For other kinds the mode column is only a filler, and nothing is promised about the field.
    if (kind == RemoteCommand::Kind::Mode)
        QCOMPARE(int(read.command->mode), mode);
    QCOMPARE(read.command->on, on);
}

// Covers the commands that use index and scan. S::Stop is the filler in rows that are not scans,
// where readsTheFeatures() does not compare it.
void tst_RemoteMessage::readsTheFeatures_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<RemoteCommand::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<qint64>("hertz");
    QTest::addColumn<RemoteCommand::ScanAction>("scan");
    using K = RemoteCommand::Kind;
    using S = RemoteCommand::ScanAction;
    // An empty filter is allowed, but the member has to be there; refused_data() shows that
    // leaving out the offset is an error.
    QTest::newRow("bookmarks, first page")
        << QByteArray(R"({"type":"bookmarks","filter":"","offset":0})") << K::Bookmarks << QString() << 0 << qint64(0)
        << S::Stop;
    // The command has no fields of its own for these members: the filter arrives in text and the
    // offset in index, here 100.
    QTest::newRow("bookmarks filtered, later page")
        << QByteArray(R"({"offset":100,"filter":"marine ch16","type":"bookmarks"})") << K::Bookmarks
        << QStringLiteral("marine ch16") << 100 << qint64(0) << S::Stop;
    // A bookmark is named by its index and its frequency together, and both reach the command.
    QTest::newRow("a bookmark chosen") << QByteArray(R"({"type":"bookmark","index":3,"hertz":156800000})")
                                       << K::Bookmark << QString() << 3 << qint64(156'800'000) << S::Stop;
    QTest::newRow("scan start") << QByteArray(R"({"type":"scan","do":"start"})") << K::Scan << QString() << 0
                                << qint64(0) << S::Start;
    QTest::newRow("scan stop") << QByteArray(R"({"type":"scan","do":"stop"})") << K::Scan << QString() << 0
                               << qint64(0) << S::Stop;
    QTest::newRow("scan skip") << QByteArray(R"({"type":"scan","do":"skip"})") << K::Scan << QString() << 0
                               << qint64(0) << S::Skip;
    QTest::newRow("scan lockout") << QByteArray(R"({"type":"scan","do":"lockout"})") << K::Scan << QString() << 0
                                  << qint64(0) << S::LockOut;
}

void tst_RemoteMessage::readsTheFeatures()
{
    QFETCH(QByteArray, message);
    QFETCH(RemoteCommand::Kind, kind);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(qint64, hertz);
    QFETCH(RemoteCommand::ScanAction, scan);
    const RemoteMessage read = readRemoteMessage(message);
    QVERIFY2(read.command, qPrintable(read.error));
    QCOMPARE(read.command->kind, kind);
    QCOMPARE(read.command->text, text);
    QCOMPARE(read.command->index, index);
    QCOMPARE(read.command->hertz, hertz);
    // Only a scan command has a meaningful action to compare.
    if (kind == RemoteCommand::Kind::Scan)
        QCOMPARE(read.command->scan, scan);
}

// The format is optional. Without it pcm is false, so a page that sends only "on" gets Opus.
void tst_RemoteMessage::audioFormat_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("pcm");
    QTest::newRow("Opus unless asked") << QByteArray(R"({"type":"audio","on":true})") << true << false;
    QTest::newRow("Opus asked for") << QByteArray(R"({"type":"audio","on":true,"format":"opus"})") << true << false;
    QTest::newRow("plain samples asked for") << QByteArray(R"({"format":"pcm","type":"audio","on":true})") << true
                                             << true;
    // The format is still read when the sound is turned off, so pcm is true although on is false.
    QTest::newRow("off, whatever the format") << QByteArray(R"({"type":"audio","on":false,"format":"pcm"})") << false
                                              << true;
}

void tst_RemoteMessage::audioFormat()
{
    QFETCH(QByteArray, message);
    const RemoteMessage read = readRemoteMessage(message);
    QVERIFY2(read.command, qPrintable(read.error));
    QCOMPARE(read.command->kind, RemoteCommand::Kind::Audio);
    // QTEST compares the value with the named column of the current row, so these two columns need
    // no QFETCH.
    QTEST(read.command->on, "on");
    QTEST(read.command->pcm, "pcm");
}

// Reasons are compared word for word, so rewording one in the parser means changing its rows here.
// Qt Test stores a plain literal as a QString, which suits the reason column; the messages must be
// wrapped in QByteArray to match theirs.
void tst_RemoteMessage::refused_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "not a JSON object";
    QTest::newRow("not JSON") << QByteArray("tune 145500000") << "not a JSON object";
    // Valid JSON, but the outermost value must be an object, even if the array holds a good
    // message.
    QTest::newRow("an array") << QByteArray(R"([{"type":"tune","hertz":1}])") << "not a JSON object";
    QTest::newRow("cut short") << QByteArray(R"({"type":"tune","hertz":1455)") << "not a JSON object";
    // The object is complete before the x, so a reader that stopped at the closing brace would
    // wrongly accept it.
    QTest::newRow("trailing bytes") << QByteArray(R"({"type":"tune","hertz":1}x)") << "not a JSON object";
    QTest::newRow("no type") << QByteArray(R"({"hertz":145500000})") << "no message type";
    QTest::newRow("type not a string") << QByteArray(R"({"type":1,"hertz":145500000})") << "no message type";
    QTest::newRow("unknown type") << QByteArray(R"({"type":"transmit","on":true})") << "unknown message type";
    // The set of members must match exactly. "mode" is known from another message type but is
    // still refused in a tune, with the same reason as a missing hertz.
    QTest::newRow("a member too many") << QByteArray(R"({"type":"tune","hertz":1,"mode":"AM"})")
                                       << "tune takes hertz alone";
    QTest::newRow("hertz missing") << QByteArray(R"({"type":"tune"})") << "tune takes hertz alone";
    // Numbers in quotes are not converted, even when the digits would make a good frequency.
    QTest::newRow("hertz as text") << QByteArray(R"({"type":"tune","hertz":"145500000"})")
                                   << "tune needs a whole number of hertz";
    QTest::newRow("a fraction of a hertz") << QByteArray(R"({"type":"tune","hertz":145500000.5})")
                                           << "tune needs a whole number of hertz";
    QTest::newRow("a negative frequency") << QByteArray(R"({"type":"tune","hertz":-1})")
                                          << "tune needs a whole number of hertz";
    // 1e300 is a whole number as a double but far outside qint64, so the range has to be checked
    // before any conversion.
    QTest::newRow("beyond any receiver") << QByteArray(R"({"type":"tune","hertz":1e300})")
                                         << "tune needs a whole number of hertz";
    // One hertz beyond -100000000000. The limit applies to the size of a step in the downward
    // direction too.
    QTest::newRow("a step beyond any receiver") << QByteArray(R"({"type":"step","hertz":-100000000001})")
                                                << "step needs a whole number of hertz";
    QTest::newRow("typed not text") << QByteArray(R"({"type":"typed","text":145.5})") << "typed takes a text alone";
    // The message is joined from three pieces: the opening up to the text's quote, 65 digits, and
    // the closing quote and brace. Its text is what is too long, not the message, which has a
    // reason of its own.
    QTest::newRow("typed too long") << QByteArray(R"({"type":"typed","text":")" + QByteArray(65, '1') + "\"}")
                                    << "typed text too long";
    QTest::newRow("half a surrogate pair") << QByteArray(R"({"type":"typed","text":"145\ud800"})")
                                           << "typed text is not text";
    QTest::newRow("unknown mode") << QByteArray(R"({"type":"mode","mode":"WFM"})") << "unknown mode";
    // Only the short names count; an enumerator's name is not accepted as a mode.
    QTest::newRow("power off is no mode") << QByteArray(R"({"type":"mode","mode":"rmPowerOff"})") << "unknown mode";
    // The number 1 does not stand for true. This message has no format member, so the reason is
    // the one for "on" alone; the rows with a format get the longer one.
    QTest::newRow("audio not a boolean") << QByteArray(R"({"type":"audio","on":1})")
                                         << "audio takes on alone, true or false";
    QTest::newRow("bookmarks without an offset") << QByteArray(R"({"type":"bookmarks","filter":""})")
                                                 << "bookmarks takes a filter and an offset";
    QTest::newRow("bookmarks' filter not text") << QByteArray(R"({"type":"bookmarks","filter":7,"offset":0})")
                                                << "the bookmarks' filter must be a text of at most 100 characters";
    // 101 characters, one over the 100 that the reason names.
    QTest::newRow("bookmarks' filter too long")
        << QByteArray(R"({"type":"bookmarks","offset":0,"filter":")" + QByteArray(101, 'a') + "\"}")
        << "the bookmarks' filter must be a text of at most 100 characters";
    QTest::newRow("bookmarks' filter half a surrogate pair")
        << QByteArray(R"({"type":"bookmarks","filter":"\udc00","offset":0})")
        << "the bookmarks' filter must be a text of at most 100 characters";
    QTest::newRow("bookmarks from a negative offset") << QByteArray(R"({"type":"bookmarks","filter":"","offset":-1})")
                                                      << "the bookmarks' offset must be a whole number";
    QTest::newRow("bookmarks from a fraction") << QByteArray(R"({"type":"bookmarks","filter":"","offset":0.5})")
                                               << "the bookmarks' offset must be a whole number";
    QTest::newRow("bookmark without its hertz") << QByteArray(R"({"type":"bookmark","index":3})")
                                                << "bookmark takes an index and its hertz";
    // 1e12 is whole, but far above 2147483647, the largest 32-bit int. It must be refused and not
    // cut down to some other index.
    QTest::newRow("bookmark at an index beyond any list")
        << QByteArray(R"({"type":"bookmark","index":1e12,"hertz":145500000})")
        << "bookmark needs a whole index and a whole number of hertz";
    QTest::newRow("bookmark's index as text") << QByteArray(R"({"type":"bookmark","index":"3","hertz":145500000})")
                                              << "bookmark needs a whole index and a whole number of hertz";
    QTest::newRow("scan without what to do") << QByteArray(R"({"type":"scan"})") << "scan takes what to do alone";
    // "start" is valid by itself; the extra "list" spoils it, because ignoring it would hide that
    // the scan did not follow it.
    QTest::newRow("scan with a member too many") << QByteArray(R"({"type":"scan","do":"start","list":"Air"})")
                                                 << "scan takes what to do alone";
    QTest::newRow("scan asked the unknown") << QByteArray(R"({"type":"scan","do":"transmit"})")
                                            << "a scan is started, stopped, skipped on or locked out of";
    QTest::newRow("audio in an unknown format") << QByteArray(R"({"type":"audio","on":true,"format":"mp3"})")
                                                << "audio takes on, true or false, and a format, opus or pcm";
    QTest::newRow("audio format not text") << QByteArray(R"({"type":"audio","on":true,"format":2})")
                                           << "audio takes on, true or false, and a format, opus or pcm";
    // Even with a valid format, a further member is refused, so a client cannot believe its "rate"
    // was taken.
    QTest::newRow("audio with a format and a member too many")
        << QByteArray(R"({"type":"audio","on":true,"format":"pcm","rate":8000})")
        << "audio takes on, true or false, and a format, opus or pcm";
    // The padding sits between the text's closing quote and the brace, where JSON allows blanks.
    // The text is only 5 characters, so nothing but the size of the whole message can refuse it.
    QTest::newRow("over the size limit, though valid")
        << QByteArray(R"({"type":"typed","text":"145.5")" + QByteArray(RemoteMessages::MaxBytes, ' ') + "}")
        << "message too long";
}

void tst_RemoteMessage::refused()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, reason);
    const RemoteMessage read = readRemoteMessage(message);
    // A refusal carries no command at all, so a caller can decide by command alone.
    QVERIFY(!read.command);
    QCOMPARE(read.error, reason);
}

QTEST_MAIN(tst_RemoteMessage)
#include "tst_RemoteMessage.moc"

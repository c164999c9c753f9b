// SPDX-License-Identifier: GPL-3.0-or-later
// Bookmarks from other programs' files: the rows the receiver cannot tune refused with the
// format's own refusals, the file read as UTF-8 text, and the files that give nothing.

#include "bookmarks/BookmarkExchange.h"
#include "bookmarks/BookmarkFile.h"
#include "frequency/BandPlan.h"
#include "platform/application/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opening with WriteOnly empties a file that is already there, and the bytes are flushed when the
// QFile goes out of scope, before the caller reads them. QVERIFY and QCOMPARE return from this
// helper alone: a failure is recorded, but the calling test runs on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The tests enter the exchange at three depths: fromContents with rows built by hand, read with
// text, and readFile with a path. A fault in joining refusals, in reading the format or in
// decoding the file therefore shows up in a different test.
class TestBookmarkExchange : public QObject
{
    Q_OBJECT

private slots:
    void rowsTheReceiverCannotTuneRefused();
    void readAsUtf8_data();
    void readAsUtf8();
    void filesThatGiveNothing_data();
    void filesThatGiveNothing();
    void stereoKeptThroughTheBookmarksFile();

private:
    // One folder serves the whole run and is not emptied between tests, so each test uses its own
    // file names, or overwrites the file it reads.
    QTemporaryDir m_folder;
};

// A row the format took but the receiver cannot tune joins the format's refusals, in line order,
// as it stands in the file; it never reaches the list, whose adding would refuse the whole lot.
void TestBookmarkExchange::rowsTheReceiverCannotTuneRefused()
{
    const QString text = QStringLiteral("first\nsecond\nthird\nfourth\n");
    FrequencyFile::Contents contents;
    contents.format = FrequencyFile::Format::Gqrx;
    contents.import.rows = {{1, {std::nullopt, QStringLiteral("Tower"), 118'100'000, rmAM, {}, {}}},
                            {2, {std::nullopt, QStringLiteral("Low"), 10'000'000, rmAM, {}, {}}},
                            {4, {std::nullopt, QStringLiteral("Off"), 145'000'000, rmPowerOff, {}, {}}}};
    contents.import.rejected = {{3, QStringLiteral("third"), QStringLiteral("unknown mode 'DV'")}};
    contents.tagColours = {{QStringLiteral("Air"), QStringLiteral("#00ff00")}};

    const BookmarkExchange::Offered offered = BookmarkExchange::fromContents(contents, text);
    QCOMPARE(offered.format, FrequencyFile::Format::Gqrx);
    QCOMPARE(offered.bookmarks, (QList<Bookmark>{{QStringLiteral("Tower"), 118'100'000, rmAM, {}, {}}}));
    QCOMPARE(offered.rejected,
             (QList<RejectedRow>{{2, QStringLiteral("second"), *BandPlan::bandProblem(10'000'000)},
                                 {3, QStringLiteral("third"), QStringLiteral("unknown mode 'DV'")},
                                 {4, QStringLiteral("fourth"), QStringLiteral("no receiving mode")}}));
    QCOMPARE(offered.tagColours, contents.tagColours);
}

void TestBookmarkExchange::readAsUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // The literal is split after \xb8 because the "be" that follows are hex digits too and would
    // be read as part of the escape.
    const QByteArray chirp = "Location,Name,Frequency,Mode,Comment\r\n1,K\xc3\xb8"
                             "benhavn,118.100000,AM,\r\n";
    QTest::newRow("CHIRP") << chirp << QStringLiteral("København");
    // As spreadsheets save "CSV UTF-8": the mark would otherwise hide the header's first column.
    QTest::newRow("CHIRP after a byte-order mark") << QByteArray("\xef\xbb\xbf" + chirp) << QStringLiteral("København");
    // Here the mark stands before the "#" that opens the header line.
    QTest::newRow("Gqrx after a byte-order mark")
        << QByteArray("\xef\xbb\xbf# Frequency ; Name ; Modulation ; Bandwidth; Tags\n"
                      "118100000 ; K\xc3\xb8"
                      "benhavn ; AM ; 10000 ; \n")
        << QStringLiteral("København");
}

void TestBookmarkExchange::readAsUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    const QString path = m_folder.filePath(QStringLiteral("offered.csv"));
    write(path, bytes);
    const BookmarkExchange::Offered offered = BookmarkExchange::readFile(path);
    // Checked before the bookmarks, so that a refused row is shown with its reason and not just as
    // a count that is wrong.
    QCOMPARE(offered.rejected, QList<RejectedRow>());
    QCOMPARE(offered.bookmarks.size(), 1);
    QCOMPARE(offered.bookmarks.first().name, name);
    // One format writes 118.100000 in megahertz and the other 118100000 in hertz; both must come
    // to the same number.
    QCOMPARE(offered.bookmarks.first().hertz, 118'100'000);
}

void TestBookmarkExchange::filesThatGiveNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<qint64>("size"); // the file made this long
    QTest::addColumn<QString>("reason");
    // A default QByteArray is null, not merely empty, and the test takes that as the sign to
    // create no file.
    QTest::newRow("missing") << "missing.csv" << QByteArray() << qint64(0) << "cannot be read";
    QTest::newRow("neither format") << "notes.txt" << QByteArray("shopping list\n") << qint64(0)
                                    << "This is not a CHIRP CSV file";
    // One byte over the limit is the smallest size that must be refused. The content starts like a
    // proper header, so the size is what the message has to name.
    QTest::newRow("larger than 16 MiB") << "huge.csv" << QByteArray("Location,Name,Frequency\n")
                                        << FrequencyFile::MostBytes + 1 << "larger than 16 MiB";
}

void TestBookmarkExchange::filesThatGiveNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    const QString path = m_folder.filePath(name);
    if (!bytes.isNull()) {
        write(path, bytes);
        // Stretching the file on disk gives the length without building 16 MiB in memory. Rows
        // with size 0 keep just the bytes written.
        if (size > 0)
            QVERIFY(QFile::resize(path, size));
    }
    try {
        BookmarkExchange::readFile(path);
        // Reached only if readFile did not throw; a file that gives nothing must be an error, not
        // an empty result.
        QFAIL("read");
    } catch (const Error& error) {
        // The message has to name the file as well as the reason, since the user may see nothing
        // else.
        QVERIFY2(error.message().contains(path) && error.message().contains(reason), qPrintable(error.message()));
    }
}

// Gqrx's stereo and mono wide FM, both the receiver's wide FM, go through the bookmarks file
// and back out to Gqrx as they came in.
void TestBookmarkExchange::stereoKeptThroughTheBookmarksFile()
{
    const QString gqrx = QStringLiteral("# Frequency ; Name ; Modulation ; Bandwidth; Tags\n"
                                        "98100000 ; Local FM ; WFM (stereo) ; 160000 ; Untagged\n"
                                        "137100000 ; NOAA 19 ; WFM (mono) ; 40000 ; Untagged\n");
    // No format is passed in: read has to recognise it from the text.
    const BookmarkExchange::Offered offered = BookmarkExchange::read(gqrx);
    QCOMPARE(offered.bookmarks.size(), 2);

    const QString path = m_folder.filePath(QStringLiteral("stereo-bookmarks.csv"));
    // One BookmarkFile saves and another loads, so only the file itself can carry the bookmarks
    // across.
    BookmarkFile(path).save(offered.bookmarks);
    const BookmarkFile::Loaded loaded = BookmarkFile(path).load();
    QVERIFY(!loaded.damaged());
    QCOMPARE(loaded.bookmarks, offered.bookmarks);
    // The mode is plain wide FM, so it cannot tell stereo from mono. The difference is kept beside
    // it and written in the mode column as "FMW stereo".
    QCOMPARE(loaded.bookmarks.at(0).mode, rmFMW);
    QVERIFY(BookmarkFile::text(loaded.bookmarks).contains(QLatin1String("Local FM,98100000,FMW stereo,")));

    const QString back = BookmarkExchange::write(FrequencyFile::Format::Gqrx, loaded.bookmarks, {});
    // The match runs from the padded name to the modulation, which ties each modulation to its own
    // row; finding "WFM (stereo)" somewhere in the text would not show that the two were not
    // swapped.
    QVERIFY2(back.contains(QLatin1String("Local FM                 ; WFM (stereo)")), qPrintable(back));
    QVERIFY2(back.contains(QLatin1String("NOAA 19                  ; WFM (mono)")), qPrintable(back));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated
// .moc has to be included after it.
QTEST_GUILESS_MAIN(TestBookmarkExchange)
#include "tst_BookmarkExchange.moc"

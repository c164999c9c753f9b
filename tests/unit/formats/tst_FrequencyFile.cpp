// SPDX-License-Identifier: GPL-3.0-or-later
// Either exchange format told apart by what the file holds, and the refused rows as the
// listener reads them.

#include "formats/FrequencyFile.h"

#include <QFile>
#include <QTest>

// Exercises the layer above the two readers: choosing the format from the text, loading files from
// disk, choosing the format from a dialog's filter, and reporting refusals. The details of each
// format are left to the tests of its own reader.
class TestFrequencyFile : public QObject
{
    Q_OBJECT

private slots:
    void formatFromTheText_data();
    void formatFromTheText();
    void filesFromElsewhere_data();
    void filesFromElsewhere();
    void writtenInTheChosenFormat_data();
    void writtenInTheChosenFormat();
    void rejectedReport();
};

void TestFrequencyFile::formatFromTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rows");
    const int chirp = int(FrequencyFile::Format::Chirp);
    const int gqrx = int(FrequencyFile::Format::Gqrx);
    QTest::newRow("CHIRP") << "Location,Name,Frequency,Mode\n1,Tower,118.100000,AM\n" << chirp << 1;
    QTest::newRow("Gqrx with tags") << "# Tag name ; color\nUntagged ; #c0c0c0\n\n"
                                       "# Frequency ; Name ; Modulation ; Bandwidth; Tags\n"
                                       "118100000 ; Tower ; AM ; 10000 ; Untagged\n"
                                    << gqrx << 1;
    // Neither the missing tag section nor the blank lines in front may hide the Gqrx headings. The
    // tags field is empty, and the row still counts.
    QTest::newRow("Gqrx without tags, after blank lines")
        << "\n\n# Frequency ; Name ; Modulation ; Bandwidth; Tags\n118100000 ; Tower ; AM ; 10000 ; \n"
        << gqrx << 1;
    // Neither: CHIRP's reader says what is missing.
    QTest::newRow("neither") << "hello\n" << chirp << 0;
}

void TestFrequencyFile::formatFromTheText()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(int, rows);
    const FrequencyFile::Contents contents = FrequencyFile::read(text);
    QCOMPARE(int(contents.format), format);
    QCOMPARE(contents.import.rows.size(), rows);
    // The expected number of rows also says whether an error is due: "hello" gives no rows and
    // must give an error, the others one row and none.
    QCOMPARE(contents.import.error.isEmpty(), rows > 0);
}

// Files as other programs leave them: comments before Gqrx's headings, lines ended by a CR alone.
// Every row is read or refused with its line and its text.
void TestFrequencyFile::filesFromElsewhere_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("refusedLine");
    // Compared with the start of the refused text only, so the table need not hold the whole row.
    QTest::addColumn<QString>("refusedText");
    const int chirp = int(FrequencyFile::Format::Chirp);
    const int gqrx = int(FrequencyFile::Format::Gqrx);
    // The two leading spaces are meant: a refused row is shown with its padding, not trimmed.
    QTest::newRow("Gqrx, a comment first") << "gqrx-comment-first.csv" << gqrx << QStringList{"Channel 16", "Weather 1"}
                                           << 9 << "  2400000000; S band";
    QTest::newRow("Gqrx, CR line ends") << "gqrx-cr-only.csv" << gqrx << QStringList{"Channel 16", "Weather 1"} << 8
                                        << "  2400000000; S band";
    QTest::newRow("CHIRP, CR line ends") << "chirp-cr-only.csv" << chirp << QStringList{"Tower", "Weather 1"} << 4
                                         << "3,Repeater,145.500000,";
}

void TestFrequencyFile::filesFromElsewhere()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(QStringList, names);
    QFETCH(int, refusedLine);
    QFETCH(QString, refusedText);
    // readText() takes the path and returns the text; read() then works on that text alone and
    // never sees the file's name, so the name cannot influence the format.
    const FrequencyFile::Contents contents =
        FrequencyFile::read(FrequencyFile::readText(QStringLiteral(FORMATS_TEST_DATA "/") + file));
    QVERIFY2(contents.import.error.isEmpty(), qPrintable(contents.import.error));
    QCOMPARE(int(contents.format), format);
    QStringList read;
    for (const FrequencyRow& row : contents.import.frequencyRows())
        read.append(row.name);
    QCOMPARE(read, names);
    // Besides the count itself, this guards the calls to first() below.
    QCOMPARE(contents.import.rejected.size(), 1);
    QCOMPARE(contents.import.rejected.first().line, refusedLine);
    QVERIFY2(contents.import.rejected.first().text.startsWith(refusedText),
             qPrintable(contents.import.rejected.first().text));
    // A CR left in the text would mean that the line ends of the CR files had not been fully taken
    // off.
    QVERIFY(!contents.import.rejected.first().text.contains(u'\r'));
}

void TestFrequencyFile::writtenInTheChosenFormat_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("CHIRP") << QStringLiteral("CHIRP CSV (*.csv)");
    QTest::newRow("Gqrx") << QStringLiteral("Gqrx bookmarks (bookmarks.csv *.csv)");
}

// Each filter the dialogs offer writes a file that reads back, in its format, as what was written.
void TestFrequencyFile::writtenInTheChosenFormat()
{
    QFETCH(QString, filter);
    // Qt's file dialogs take their filters as one string divided by ";;". The table's filter must
    // match one of these exactly, so a reworded filter shows up here first.
    QVERIFY(FrequencyFile::dialogFilters().split(QStringLiteral(";;")).contains(filter));
    const FrequencyFile::Format format = FrequencyFile::formatOfFilter(filter);
    const QList<FrequencyRow> rows{{1, QStringLiteral("Tower"), 118'100'000, rmAM, {}, {}},
                                   {2, QStringLiteral("Weather 1"), 162'550'000, rmFMN, {}, {}}};
    const FrequencyFile::Contents back = FrequencyFile::read(FrequencyFile::write(format, rows));
    QCOMPARE(back.format, format);
    const QList<FrequencyRow> read = back.import.frequencyRows();
    // Checked before the loop, which uses the same index for both lists.
    QCOMPARE(read.size(), rows.size());
    // Field by field rather than row by row, because Gqrx's format has no column for the location:
    // the 1 and 2 given above would not come back from it.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(read.at(i).name, rows.at(i).name);
        QCOMPARE(read.at(i).hertz, rows.at(i).hertz);
        QCOMPARE(read.at(i).mode, rows.at(i).mode);
    }
}

void TestFrequencyFile::rejectedReport()
{
    // Each refusal becomes one line holding its line number, reason and text, in that order. The
    // CR at the end of the first text is dropped, and no line break follows the last entry.
    QCOMPARE(FrequencyFile::rejectedReport(
                 {{3, QStringLiteral("3,DMR,446.000000,DMR\r"), QStringLiteral("unknown mode 'DMR'")},
                  {9, QStringLiteral("oops"), QStringLiteral("no frequency")}}),
             QStringLiteral("Line 3: unknown mode 'DMR': 3,DMR,446.000000,DMR\nLine 9: no frequency: oops"));
}

// The program's main, without a GUI; the meta-object code included below completes the class.
QTEST_GUILESS_MAIN(TestFrequencyFile)
#include "tst_FrequencyFile.moc"

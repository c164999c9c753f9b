// SPDX-License-Identifier: GPL-3.0-or-later
// CHIRP's CSV: files CHIRP wrote, rows the receiver cannot use and why, and what we write back.

#include "formats/ChirpCsv.h"
#include "tests/unit/formats/RowText.h"

#include <QFile>
#include <QTest>

namespace {

// FORMATS_TEST_DATA has to be defined as a quoted string by the build, because it is joined to "/"
// as two adjacent literals.
QString dataFile(const QString& name)
{
    QFile file(QStringLiteral(FORMATS_TEST_DATA "/") + name);
    // QVERIFY leaves its function with a bare return, which does not compile in a function that
    // returns a value. qFatal ends the whole test program instead.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test file %s missing", qPrintable(file.fileName()));
    // The file is opened without QIODevice::Text, so CR and LF reach the reader exactly as they
    // are stored.
    return QString::fromUtf8(file.readAll());
}

// Compared whole with the reader's reason, so new wording or new band limits in the reader must be
// repeated here.
const QString Outside = QStringLiteral("Outside the bands 25-1000, 1025-2000 MHz");

// Serves both as the start of hand-made input and as the expected first line of what is written.
// It ends in CRLF, so rows can be appended directly. Mode is the eleventh of the 17 columns, which
// is why the short test rows have eight commas between frequency and mode.
const QString Header = QStringLiteral("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                                      "DtcsPolarity,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\r\n");

} // namespace

// Qt Test runs the private slots as tests and finds the table for a slot by adding _data to its
// name, so the two have to be renamed together. The slots share no state beyond the constants
// above, and each can run alone.
class TestChirpCsv : public QObject
{
    Q_OBJECT

private slots:
    void fileWrittenByChirp();
    void newerColumnsAndQuotedComments();
    void rowsThatCannotBeUsed_data();
    void rowsThatCannotBeUsed();
    void quoteLeftOpen();
    void frequencyText_data();
    void frequencyText();
    void semicolonsAndDecimalCommas();
    void notChirpFiles_data();
    void notChirpFiles();
    void written();
    void writtenFileReadsBackTheSame();
};

// CHIRP's own test image: every memory in a mode this receiver has is read with its location;
// its D-STAR memories are listed as refused, not lost.
void TestChirpCsv::fileWrittenByChirp()
{
    const FrequencyImport import = ChirpCsv::read(dataFile(QStringLiteral("chirp-test-image.csv")));
    QVERIFY(import.error.isEmpty());
    QCOMPARE(import.rows.size(), 95);
    QCOMPARE(import.rejected.size(), 8);

    const ReadRow& first = import.rows.first();
    QCOMPARE(first.line, 2);
    QCOMPARE(first.row.location, 25);
    QCOMPARE(first.row.name, "H-TAC1");
    QCOMPARE(first.row.hertz, 443'100'000);
    QCOMPARE(first.row.mode, rmFMN);
    const auto acars = std::find_if(import.rows.begin(), import.rows.end(),
                                    [](const ReadRow& read) { return read.row.name == QLatin1String("ACARS"); });
    // Stops the test here if no row is called ACARS; the checks below dereference the iterator.
    QVERIFY(acars != import.rows.end());
    QCOMPARE(acars->row.location, 93);
    QCOMPARE(acars->row.hertz, 131'550'000);
    QCOMPARE(acars->row.mode, rmAM);
    QCOMPARE(import.rows.last().row.location, 171);
    QCOMPARE(import.rows.last().row.hertz, 145'070'000);

    // The refused memories lie next to each other. For i = 0 the line is 93 and the text starts
    // with "160,H-DS1,"; for i = 7 they are 100 and "167,H-DS8,".
    for (int i = 0; i < import.rejected.size(); ++i) {
        const RejectedRow& rejected = import.rejected.at(i);
        QCOMPARE(rejected.line, 93 + i);
        QCOMPARE(rejected.reason, "unknown mode 'DV'");
        QVERIFY(rejected.text.startsWith(QStringLiteral("%1,H-DS%2,").arg(160 + i).arg(i + 1)));
    }
}

void TestChirpCsv::newerColumnsAndQuotedComments()
{
    const FrequencyImport import = ChirpCsv::read(dataFile(QStringLiteral("chirp-us-aviation.csv")));
    QVERIFY(import.error.isEmpty());
    QCOMPARE(import.rejected, QList<RejectedRow>());
    QCOMPARE(import.rows.size(), 42);
    // Zero is a valid location, not a sign that there is none.
    QCOMPARE(import.rows.first().row.location, 0);
    QCOMPARE(import.rows.first().row.name, "VHF Guard");
    QCOMPARE(import.rows.first().row.hertz, 121'500'000);
    QCOMPARE(import.rows.first().row.comment, "Aircraft Emergency and Distress");
    // The comma belongs to the comment. Had the quotes not been honoured, the text would have been
    // cut after "Multicom".
    QCOMPARE(import.rows.at(8).row.comment, "Multicom, Aviation Support");
    // The space and the tab at the end are expected too: comments are not trimmed when read.
    QCOMPARE(import.rows.at(9).row.comment, "Multicom, Search and Rescue Training \t");
    QCOMPARE(import.rows.at(9).row.mode, rmAM);
}

void TestChirpCsv::rowsThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason");

    QTest::newRow("medium wave") << "3,Broadcast,0.810000,,,,,,,,AM,,,," << Outside;
    // 24.999900 MHz is 100 Hz short of the lower limit.
    QTest::newRow("just below the lower band") << "3,Low,24.999900,,,,,,,,AM,,,," << Outside;
    QTest::newRow("short wave") << "3,WWV,10.000000,,,,,,,,AM,,,," << Outside;
    QTest::newRow("between the bands") << "3,Gap,1010.000000,,,,,,,,FM,,,," << Outside;
    QTest::newRow("above the GHz band") << "3,S band,2400.000000,,,,,,,,FM,,,," << Outside;
    // 1000 MHz exactly is refused, so the "25-1000" in the message does not include its upper end.
    QTest::newRow("just past the lower band") << "3,Past,1000.000000,,,,,,,,FM,,,," << Outside;
    QTest::newRow("digital mode") << "3,DMR,446.000000,,,,,,,,DMR,,,,"
                                  << "unknown mode 'DMR'";
    // A blank mode is not replaced by a default such as FM; the row is refused.
    QTest::newRow("mode left blank") << "3,Blank,446.000000,,,,,,,,,,,,"
                                     << "unknown mode ''";
    QTest::newRow("frequency not a number") << "3,Bad,abc,,,,,,,,FM,,,,"
                                            << "bad number in Frequency: 'abc'";
    QTest::newRow("two decimal points") << "3,Bad,146.52.1,,,,,,,,FM,,,,"
                                        << "bad number in Frequency: '146.52.1'";
    // The seventh decimal would be a tenth of a hertz. It is refused rather than rounded, unlike
    // the sixth, which frequencyText() shows being rounded.
    QTest::newRow("seven decimals") << "3,Bad,146.5200001,,,,,,,,FM,,,,"
                                    << "bad number in Frequency: '146.5200001'";
    QTest::newRow("frequency blank") << "3,Bad,,,,,,,,,FM,,,,"
                                     << "bad number in Frequency: ''";
    QTest::newRow("negative frequency") << "3,Bad,-146.52,,,,,,,,FM,,,,"
                                        << "bad number in Frequency: '-146.52'";
    QTest::newRow("location not a number") << "x,Bad,146.52,,,,,,,,FM,,,,"
                                           << "bad number in Location: 'x'";
    QTest::newRow("negative location") << "-1,Bad,146.52,,,,,,,,FM,,,,"
                                       << "bad number in Location: '-1'";
    // A blank location does not make a row without a location; CHIRP's rows have to be numbered.
    QTest::newRow("location blank") << ",Bad,146.52,,,,,,,,FM,,,,"
                                    << "bad number in Location: ''";
}

// Each bad row is refused with its line, its text and the reason; the good rows around it stay.
void TestChirpCsv::rowsThatCannotBeUsed()
{
    QFETCH(QString, row);
    QFETCH(QString, reason);

    const QString good = QStringLiteral("1,Calling,146.520000,,0.600000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n");
    const QString text = Header + good + row + QStringLiteral("\r\n") + good;
    const FrequencyImport import = ChirpCsv::read(text);
    QVERIFY(import.error.isEmpty());
    // The refused text is the row as it stood, without its CRLF. The parentheses around the list
    // keep the macro from splitting its arguments at the commas inside the braces.
    QCOMPARE(import.rejected, (QList<RejectedRow>{{3, row, reason}}));
    // Both good rows have location 1 and both are kept: a repeated location is no reason to refuse
    // a row.
    QCOMPARE(import.rows.size(), 2);
    QCOMPARE(import.rows.at(0).line, 2);
    QCOMPARE(import.rows.at(1).line, 4);
}

// A quote never closed takes the rest of the file with it: that rest is refused as one row.
void TestChirpCsv::quoteLeftOpen()
{
    const QString text = Header
        + QStringLiteral("1,Calling,146.52,,,,,,,,FM\r\n2,\"Open,146.55,,,,,,,,FM\r\n3,Next,146.58,,,,,,,,FM\r\n");
    const FrequencyImport import = ChirpCsv::read(text);
    QCOMPARE(import.rows.size(), 1);
    QCOMPARE(import.rejected.size(), 1);
    // The line on which the unclosed record starts, not the one where the text runs out.
    QCOMPARE(import.rejected.first().line, 3);
    QCOMPARE(import.rejected.first().reason, "a quoted field is not closed before the end of the file");
    // The last CRLF is part of the refused text, since it lies inside the open quote.
    QVERIFY(import.rejected.first().text.endsWith(QLatin1String("3,Next,146.58,,,,,,,,FM\r\n")));
}

void TestChirpCsv::frequencyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hertz");

    QTest::newRow("six decimals") << "146.520000" << qint64(146'520'000);
    QTest::newRow("one decimal") << "162.4" << qint64(162'400'000);
    QTest::newRow("no decimals") << "443" << qint64(443'000'000);
    // 851.006251 MHz is 851,006,251 Hz, and the nearest multiple of 100 Hz is 851,006,300. Cutting
    // off the rest would give 851,006,200, so this row tells rounding from truncation.
    QTest::newRow("to the hertz, then to the nearest step") << "851.006251" << qint64(851'006'300);
    QTest::newRow("GHz band") << "1294.100000" << qint64(1'294'100'000);
    QTest::newRow("with its unit") << "146.52 MHz" << qint64(146'520'000);
    QTest::newRow("in kilohertz") << "146520 kHz" << qint64(146'520'000);
    QTest::newRow("padded") << " 146.52 " << qint64(146'520'000);
}

void TestChirpCsv::frequencyText()
{
    QFETCH(QString, text);
    QFETCH(qint64, hertz);

    // The arg() applies to the row alone, not to Header. The row has no line end, so this also
    // covers a last line that stops with the text.
    const FrequencyImport import = ChirpCsv::read(Header + QStringLiteral("7,X,%1,,,,,,,,FM").arg(text));
    QCOMPARE(import.rejected, QList<RejectedRow>());
    QCOMPARE(import.rows.size(), 1);
    QCOMPARE(import.rows.first().row.hertz, hertz);
}

// Where the comma is the decimal point, CHIRP separates fields with ';'.
void TestChirpCsv::semicolonsAndDecimalCommas()
{
    // Mode is the fourth column here and the eleventh in Header, so columns have to be found by
    // their headings, not by position. The '#' line before the headings must be passed over.
    const FrequencyImport import =
        ChirpCsv::read(u"# exported by CHIRP\r\nLocation;Name;Frequency;Mode;Comment\r\n4;Marine "
                       u"16;156,800000;FM;calling, distress\r\n");
    QVERIFY(import.error.isEmpty());
    QCOMPARE(import.rejected, QList<RejectedRow>());
    QCOMPARE(import.rows.size(), 1);
    const FrequencyRow row = import.rows.first().row;
    QCOMPARE(row.location, 4);
    QCOMPARE(row.name, "Marine 16");
    QCOMPARE(row.hertz, 156'800'000);
    // With ';' between the fields, a comma in a comment needs no quotes.
    QCOMPARE(row.comment, "calling, distress");
}

void TestChirpCsv::notChirpFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("comments only") << "# nothing\n";
    // Location, Name and Mode are not enough: without a Frequency column the whole file is
    // refused.
    QTest::newRow("no Frequency column") << "Location,Name,Mode\n1,A,FM\n";
    QTest::newRow("Gqrx's bookmarks") << "# Tag name          ;  color\nUntagged            ; #c0c0c0\n";
}

void TestChirpCsv::notChirpFiles()
{
    QFETCH(QString, text);
    const FrequencyImport import = ChirpCsv::read(text);
    // A file of the wrong kind is reported through error, not as refused rows. Just the start of
    // the message is compared, so what follows it may differ from case to case.
    QVERIFY(import.error.startsWith(QLatin1String("This is not a CHIRP CSV file")));
    QVERIFY(import.rows.isEmpty());
}

void TestChirpCsv::written()
{
    FrequencyRow numbered{5, QStringLiteral("Tower, north"), 119'300'000, rmAM, {}, QStringLiteral("runway 27")};
    // The rows without a location are numbered 1, 2 and 3 in the order given, while the row before
    // them keeps its 5.
    FrequencyRow unnumbered{std::nullopt, QStringLiteral("Weather"), 162'550'000, rmFMN, {}, {}};
    FrequencyRow broadcast{std::nullopt, QStringLiteral("Local FM"), 98'100'000, rmFMW, {}, {}};
    // CHIRP's text has no plain SSB here: rmSSB is written as USB.
    FrequencyRow sideband{std::nullopt, QStringLiteral("Beacon"), 1'296'800'000, rmSSB, {}, {}};
    const QString text = ChirpCsv::write({numbered, unnumbered, broadcast, sideband});
    // Hertz become MHz with six decimals, 119'300'000 giving 119.300000. Columns for which a
    // FrequencyRow has no value get fixed entries, such as 88.5 for both tones and 5.00 for the
    // step. The first name is quoted because it holds a comma.
    QCOMPARE(text,
             Header
                 + QStringLiteral("5,\"Tower, north\",119.300000,,0.000000,,88.5,88.5,023,NN,AM,5.00,,runway 27,,,\r\n"
                                  "1,Weather,162.550000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n"
                                  "2,Local FM,98.100000,,0.000000,,88.5,88.5,023,NN,WFM,5.00,,,,,\r\n"
                                  "3,Beacon,1296.800000,,0.000000,,88.5,88.5,023,NN,USB,5.00,,,,,\r\n"));
    QCOMPARE(ChirpCsv::columns().size(), 17);
}

// What a CHIRP file holds for this receiver survives a trip out and back: location, name,
// frequency, mode and comment.
void TestChirpCsv::writtenFileReadsBackTheSame()
{
    for (const QString& name : {QStringLiteral("chirp-test-image.csv"), QStringLiteral("chirp-us-aviation.csv")}) {
        const FrequencyImport original = ChirpCsv::read(dataFile(name));
        const QString written = ChirpCsv::write(original.frequencyRows());
        const FrequencyImport again = ChirpCsv::read(written);
        // Rows refused in the first reading are not among frequencyRows(), so the file written
        // from them must have no refusals, even for the image with its eight D-STAR memories.
        QCOMPARE(again.rejected, QList<RejectedRow>());
        // The rows are compared without their lines, which move up once refused rows are gone.
        QCOMPARE(again.frequencyRows(), original.frequencyRows());
        // Writing what was read back must give the same text again, so the written form is stable
        // from the first time on.
        QCOMPARE(ChirpCsv::write(again.frequencyRows()), written);
    }
}

// Runs under a QCoreApplication, so no display is needed. The .moc included next holds the
// meta-object code for the Q_OBJECT class above, which is defined in a .cpp file; the test does
// not link without it.
QTEST_GUILESS_MAIN(TestChirpCsv)
#include "tst_ChirpCsv.moc"

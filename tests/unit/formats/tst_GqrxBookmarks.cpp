// SPDX-License-Identifier: GPL-3.0-or-later
// Gqrx's bookmarks.csv: its tag section, its padded ';'-separated rows, the rows the receiver
// cannot use and why, and what we write back.

#include "formats/GqrxBookmarks.h"
#include "tests/unit/formats/RowText.h"

#include <QTest>

namespace {

// As Gqrx writes it, with rows that this receiver cannot use.
const QString GqrxFile =
    QStringLiteral("# Tag name          ;  color\n"
                   "Marine              ; #0080ff\n"
                   "Untagged            ; #c0c0c0\n"
                   "Weather             ; #ff8000\n"
                   "\n"
                   "# Frequency ; Name                     ; Modulation          ;  Bandwidth; Tags\n"
                   "   156800000; Channel 16               ; Narrow FM           ;      10000; Marine\n"
                   "   162550000; NOAA 7                   ; Narrow FM           ;      10000; Marine,Weather\n"
                   "    98100000; Local FM                 ; WFM (stereo)        ;     160000; Untagged\n"
                   "   137100000; NOAA 19 APT              ; WFM (mono)          ;      40000; Weather\n"
                   "    14288500; Lab tone                 ; USB                 ;       2700; Untagged\n"
                   "not-a-number; Broken                   ; AM                  ;      10000; Untagged\n"
                   "   145000000; Raw                      ; Raw I/Q             ;      10000; Untagged\n"
                   "   162550000; NOAA; weather            ; Narrow FM           ;      10000; Untagged\n"
                   "  1296200000; 23 cm beacon             ; CW-U                ;        500; Untagged\n");

} // namespace

// GqrxFile is the shared input of the first and the last test: one reads it and checks rows,
// refusals and colours, the other writes the result and reads it again. Adding or moving a line in
// it shifts the lines and indexes expected in fileWrittenByGqrx().
class TestGqrxBookmarks : public QObject
{
    Q_OBJECT

private slots:
    void fileWrittenByGqrx();
    void modes_data();
    void modes();
    void tagLineThatIsNoTag();
    void fileWithoutTagSection();
    void written();
    void writtenFileReadsBackTheSame();
};

void TestGqrxBookmarks::fileWrittenByGqrx()
{
    const GqrxBookmarks::Contents contents = GqrxBookmarks::read(GqrxFile);
    const FrequencyImport& import = contents.import;
    QVERIFY(import.error.isEmpty());
    // Names and colours are compared without the padding that surrounds them in the file.
    QCOMPARE(contents.tagColours,
             (QMap<QString, QString>{{"Marine", "#0080ff"}, {"Untagged", "#c0c0c0"}, {"Weather", "#ff8000"}}));

    // None has a location, as the format has no column for it. "Untagged" stands for no tags and
    // gives an empty list, not a tag of that name. The last value, set for Local FM alone, is
    // stereo.
    const QList<FrequencyRow> expected{
        {std::nullopt, "Channel 16", 156'800'000, rmFMN, {"Marine"}, {}},
        {std::nullopt, "NOAA 7", 162'550'000, rmFMN, {"Marine", "Weather"}, {}},
        {std::nullopt, "Local FM", 98'100'000, rmFMW, {}, {}, true},
        {std::nullopt, "NOAA 19 APT", 137'100'000, rmFMW, {"Weather"}, {}},
        {std::nullopt, "23 cm beacon", 1'296'200'000, rmCW, {}, {}},
    };
    QCOMPARE(import.frequencyRows(), expected);
    QCOMPARE(import.rows.first().line, 7);
    QCOMPARE(import.rows.last().line, 15);

    const QStringList lines = GqrxFile.split(u'\n');
    // Lab tone is at 14.2885 MHz, below the lowest band. The ';' inside "NOAA; weather" splits the
    // name in two, which makes six fields out of five. The beacon after these rows is still read.
    const QList<RejectedRow> rejected{
        {11, lines.at(10), "Outside the bands 25-1000, 1025-2000 MHz"},
        {12, lines.at(11), "bad number in Frequency: 'not-a-number'"},
        {13, lines.at(12), "unknown mode 'Raw I/Q'"},
        {14, lines.at(13),
         "expected 5 fields separated by ';' (frequency, name, modulation, bandwidth, tags), found 6"},
    };
    QCOMPARE(import.rejected, rejected);
}

void TestGqrxBookmarks::modes_data()
{
    QTest::addColumn<QString>("modulation");
    QTest::addColumn<int>("mode"); // -1: refused
    QTest::addColumn<bool>("stereo");

    QTest::newRow("AM") << "AM" << int(rmAM) << false;
    // Synchronous AM is read as plain AM, so the difference is gone after reading.
    QTest::newRow("synchronous AM") << "AM-Sync" << int(rmAM) << false;
    QTest::newRow("narrow FM") << "Narrow FM" << int(rmFMN) << false;
    QTest::newRow("wide FM, mono") << "WFM (mono)" << int(rmFMW) << false;
    QTest::newRow("wide FM, stereo") << "WFM (stereo)" << int(rmFMW) << true;
    // Accepted as wide FM without stereo, just like the mono spelling.
    QTest::newRow("wide FM, OIRT") << "WFM (oirt)" << int(rmFMW) << false;
    QTest::newRow("lower sideband") << "LSB" << int(rmLSB) << false;
    QTest::newRow("upper sideband") << "USB" << int(rmUSB) << false;
    // Both CW spellings give the same mode; which side it was is not kept.
    QTest::newRow("CW, lower") << "CW-L" << int(rmCW) << false;
    QTest::newRow("CW, upper") << "CW-U" << int(rmCW) << false;
    QTest::newRow("raw I/Q") << "Raw I/Q" << -1 << false;
    QTest::newRow("demodulator off") << "Demod Off" << -1 << false;
}

void TestGqrxBookmarks::modes()
{
    QFETCH(QString, modulation);
    QFETCH(int, mode);
    QFETCH(bool, stereo);

    // The blank line at the start stands where a tag section would end, and no headings follow it.
    // The row must be read all the same.
    const FrequencyImport import =
        GqrxBookmarks::read(QStringLiteral("\n145500000; Test; %1; 10000; Untagged\n").arg(modulation)).import;
    // For refused modes the stereo column has no meaning and is not looked at.
    if (mode < 0) {
        QVERIFY(import.rows.isEmpty());
        QCOMPARE(import.rejected.size(), 1);
        QCOMPARE(import.rejected.first().reason, QStringLiteral("unknown mode '%1'").arg(modulation));
    } else {
        QCOMPARE(import.rejected.size(), 0);
        QCOMPARE(import.rows.size(), 1);
        QCOMPARE(int(import.rows.first().row.mode), mode);
        QCOMPARE(import.rows.first().row.stereo, stereo);
    }
}

void TestGqrxBookmarks::tagLineThatIsNoTag()
{
    const GqrxBookmarks::Contents contents =
        GqrxBookmarks::read(u"# Tag name ; color\nMarine; #0080ff; extra\nAir; #00ff00\n\n");
    // The bad tag line costs only itself: "Air" after it is still read. The refusal goes into the
    // same list as those of the bookmarks, so the listener sees both kinds together.
    QCOMPARE(contents.tagColours, (QMap<QString, QString>{{"Air", "#00ff00"}}));
    QCOMPARE(contents.import.rejected,
             (QList<RejectedRow>{{2, "Marine; #0080ff; extra", "expected a tag name and a colour separated by ';'"}}));
}

// Written by hand, without tags and the blank line after them: the rows are still bookmarks.
void TestGqrxBookmarks::fileWithoutTagSection()
{
    // The text starts directly with the bookmark headings, so these, not a blank line, have to
    // mark where the rows begin.
    const GqrxBookmarks::Contents withHeading = GqrxBookmarks::read(
        u"# Frequency ; Name ; Modulation ; Bandwidth; Tags\r\n156800000; Channel 16; Narrow FM; 10000; Marine\r\n");
    QCOMPARE(withHeading.import.rejected, QList<RejectedRow>());
    QCOMPARE(withHeading.import.frequencyRows(),
             (QList<FrequencyRow>{{std::nullopt, "Channel 16", 156'800'000, rmFMN, {"Marine"}, {}}}));

    // Here even the headings are missing. The ';' at the end still makes five fields, the last of
    // them empty, and an empty tags field gives no tags.
    const GqrxBookmarks::Contents bare = GqrxBookmarks::read(u"156800000; Channel 16; Narrow FM; 10000;\n");
    QCOMPARE(bare.import.rejected, QList<RejectedRow>());
    QCOMPARE(bare.import.frequencyRows(),
             (QList<FrequencyRow>{{std::nullopt, "Channel 16", 156'800'000, rmFMN, {}, {}}}));
}

// Laid out as Gqrx lays it out, tags sorted, filter widths Gqrx's normal ones for the mode, and
// what the format cannot carry turned into spaces.
void TestGqrxBookmarks::written()
{
    // The comment of the first row and the location 3 of the second have no place in this format,
    // and neither appears in the text below.
    const QList<FrequencyRow> rows{
        {std::nullopt, "Channel 16", 156'800'000, rmFMN, {"Marine"}, "distress and calling"},
        {3, "Tower; north", 119'300'000, rmAM, {"Air", "Tower, main"}, {}},
        {std::nullopt, "Local FM", 98'100'000, rmFMW, {}, {}},
        {std::nullopt, "Beacon", 1'296'800'000, rmSSB, {}, {}},
        {std::nullopt, "Net", 145'300'000, rmLSB, {}, {}},
    };
    // Marine is the one tag given a colour; the others fall back to #c0c0c0.
    const QString text = GqrxBookmarks::write(rows, {{"Marine", "#0080ff"}});
    // Tags are sorted, but the rows stay in the order given. Frequencies are set right in twelve
    // places: three spaces before 156800000, two before 1296800000. Rows without tags are written
    // as Untagged, which is therefore listed among the tags too. rmSSB becomes USB.
    QCOMPARE(text,
             "# Tag name          ;  color\n"
             "Air                 ; #c0c0c0\n"
             "Marine              ; #0080ff\n"
             "Tower  main         ; #c0c0c0\n"
             "Untagged            ; #c0c0c0\n"
             "\n"
             "# Frequency ; Name                     ; Modulation          ;  Bandwidth; Tags\n"
             "   156800000; Channel 16               ; Narrow FM           ;      10000; Marine\n"
             "   119300000; Tower  north             ; AM                  ;      10000; Air,Tower  main\n"
             "    98100000; Local FM                 ; WFM (mono)          ;     160000; Untagged\n"
             "  1296800000; Beacon                   ; USB                 ;       2700; Untagged\n"
             "   145300000; Net                      ; LSB                 ;       2700; Untagged\n");
}

// What a Gqrx file holds for this receiver survives a trip out and back, tag colours included;
// a file in Gqrx's own spelling of our modes comes back as it was.
void TestGqrxBookmarks::writtenFileReadsBackTheSame()
{
    const GqrxBookmarks::Contents original = GqrxBookmarks::read(GqrxFile);
    const QString written = GqrxBookmarks::write(original.import.frequencyRows(), original.tagColours);
    // Checked in the text itself, so that stereo and mono keep their own spellings in the file.
    QVERIFY(written.contains(QLatin1String("Local FM                 ; WFM (stereo)        ;")));
    QVERIFY(written.contains(QLatin1String("NOAA 19 APT              ; WFM (mono)          ;")));
    const GqrxBookmarks::Contents again = GqrxBookmarks::read(written);
    // The four rows refused in the first reading were not passed to write(), so nothing is left to
    // refuse.
    QCOMPARE(again.import.rejected, QList<RejectedRow>());
    QCOMPARE(again.import.frequencyRows(), original.import.frequencyRows());
    QCOMPARE(again.tagColours, original.tagColours);
    // A second trip must change nothing, padding and order of the tags included.
    QCOMPARE(GqrxBookmarks::write(again.import.frequencyRows(), again.tagColours), written);
}

// Needs no display either. The include below must name this file's own .moc, since the class is
// declared here and not in a header.
QTEST_GUILESS_MAIN(TestGqrxBookmarks)
#include "tst_GqrxBookmarks.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of an exchange file as this radio's channels: kept where the file puts them, the free
// channels for rows without a place, and every row that cannot go in listed with its reason.

#include "formats/FrequencyFile.h"
#include "memory/ChannelImport.h"
#include "memory/MemoryTable.h"

#include <QFile>
#include <QTest>

namespace {

ChannelImport importText(const QString& text, const QSet<int>& occupied = {})
{
    return channelsFromRows(FrequencyFile::read(text).import, text, occupied);
}

const QString ChirpHeader = QStringLiteral("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                                           "DtcsPolarity,Mode,TStep,Skip,Comment\n");

QString chirpRow(const QString& location, const QString& name, const QString& megahertz, const QString& mode)
{
    return QStringLiteral("%1,%2,%3,,0.600000,,88.5,88.5,023,NN,%4,5.00,,\n").arg(location, name, megahertz, mode);
}

} // namespace

class TestChannelImport : public QObject
{
    Q_OBJECT

private slots:
    void fileWrittenByChirp();
    void rowsThatCannotGoIn_data();
    void rowsThatCannotGoIn();
    void rowsWithoutAPlaceTakeTheFreeChannels();
    void noChannelLeft_data();
    void noChannelLeft();
    void refusedRowsInLineOrder();
    void channelsBackAsRows();
};

// CHIRP's stock airband list numbers its rows from 0: that one row is refused, the rest keep
// their places, names and modes.
void TestChannelImport::fileWrittenByChirp()
{
    QFile file(QStringLiteral(FORMATS_TEST_DATA "/chirp-us-aviation.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ChannelImport imported = importText(QString::fromUtf8(file.readAll()));
    QCOMPARE(imported.rejected.size(), 1);
    QCOMPARE(imported.rejected.first().line, 2);
    QCOMPARE(imported.rejected.first().reason, QStringLiteral("channel 0: this radio has channels 1 to 99"));
    QVERIFY(imported.rejected.first().text.startsWith(QLatin1String("0,VHF Guard,121.500000")));
    QCOMPARE(imported.channels.size(), 41);
    QCOMPARE(imported.channels.value(1), (ChannelContents{121'775'000, rmFMN}));
    QCOMPARE(imported.names.value(1), QStringLiteral("ELT Training"));
    QCOMPARE(imported.channels.firstKey(), 1);
    QCOMPARE(imported.channels.lastKey(), 41);
}

void TestChannelImport::rowsThatCannotGoIn_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason");
    QTest::newRow("channel past the last")
        << chirpRow("100", "Far", "146.520000", "FM") << "channel 100: this radio has channels 1 to 99";
    QTest::newRow("below the band") << chirpRow("5", "WWV", "10.000000", "AM")
                                    << "Outside the bands 25-1000, 1025-2000 MHz";
    QTest::newRow("above 1 GHz") << chirpRow("5", "23 cm", "1296.200000", "FM")
                                 << "Above 1 GHz the band switch decides: a channel holds 25 to 999.9999 MHz";
    QTest::newRow("a mode the radio does not have")
        << chirpRow("5", "DMR", "446.000000", "DMR") << "unknown mode 'DMR'";
    QTest::newRow("a place taken twice") << chirpRow("2", "Again", "146.550000", "FM")
                                         << "channel 2 is already taken by line 2";
}

void TestChannelImport::rowsThatCannotGoIn()
{
    QFETCH(QString, row);
    QFETCH(QString, reason);
    const ChannelImport imported = importText(ChirpHeader + chirpRow("2", "Calling", "146.520000", "FM") + row);
    QCOMPARE(imported.channels, (QMap<int, ChannelContents>{{2, {146'520'000, rmFMN}}}));
    QCOMPARE(imported.rejected.size(), 1);
    QCOMPARE(imported.rejected.first().line, 3);
    QCOMPARE(imported.rejected.first().text, row.trimmed());
    QCOMPARE(imported.rejected.first().reason, reason);
}

// Gqrx numbers nothing: its bookmarks fill the channels that neither the file nor the table holds,
// in file order, and its sidebands and CW are the radio's SSB.
void TestChannelImport::rowsWithoutAPlaceTakeTheFreeChannels()
{
    const QString gqrx = QStringLiteral("# Frequency ; Name ; Modulation ; Bandwidth; Tags\n"
                                        "156800000 ; Channel 16 ; Narrow FM ; 10000 ; Marine\n"
                                        "14230000 ; Too low ; USB ; 2700 ; \n"
                                        "145500000 ; Calling ; USB ; 2700 ; \n"
                                        "137100000 ; NOAA 19 ; WFM (mono) ; 40000 ; \n");
    const ChannelImport imported = importText(gqrx, {2, 3});
    QCOMPARE(
        imported.channels,
        (QMap<int, ChannelContents>{{1, {156'800'000, rmFMN}}, {4, {145'500'000, rmSSB}}, {5, {137'100'000, rmFMW}}}));
    QCOMPARE(imported.names, (QMap<int, QString>{{1, "Channel 16"}, {4, "Calling"}, {5, "NOAA 19"}}));
    QCOMPARE(imported.rejected.size(), 1);
    QCOMPARE(imported.rejected.first().line, 3);
}

void TestChannelImport::noChannelLeft_data()
{
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("LF") << "\n";
    QTest::newRow("CR LF") << "\r\n";
    QTest::newRow("CR alone") << "\r";
}

// The row left out is listed with its line and its text, whatever ends the lines.
void TestChannelImport::noChannelLeft()
{
    QFETCH(QString, lineEnd);
    QString gqrx = QStringLiteral("# Frequency ; Name ; Modulation ; Bandwidth; Tags") + lineEnd;
    for (int i = 0; i < 100; ++i)
        gqrx += QStringLiteral("%1 ; Row %2 ; AM ; 10000 ; ").arg(118'000'000 + i * 25'000).arg(i + 1) + lineEnd;
    const ChannelImport imported = importText(gqrx);
    QCOMPARE(imported.channels.size(), 99);
    QCOMPARE(imported.rejected.size(), 1);
    QCOMPARE(imported.rejected.first().line, 101);
    QCOMPARE(imported.rejected.first().reason, QStringLiteral("no channel left: this radio has 99"));
    QCOMPARE(imported.rejected.first().text, QStringLiteral("120475000 ; Row 100 ; AM ; 10000 ;"));
}

// Refused while reading (a mode no CHIRP file has), while placing (channel 0) and for want of a
// channel: listed by their lines all the same.
void TestChannelImport::refusedRowsInLineOrder()
{
    const QString chirp = ChirpHeader + chirpRow("0", "Guard", "121.500000", "AM")
        + chirpRow("5", "Digital", "145.500000", "XYZ") + chirpRow("6", "Tower", "118.100000", "AM");
    const ChannelImport imported = importText(chirp);
    QList<int> lines;
    for (const RejectedRow& row : imported.rejected)
        lines.append(row.line);
    QCOMPARE(lines, (QList<int>{2, 3}));
}

// What an export writes: the channels that hold something, in order, with their names.
void TestChannelImport::channelsBackAsRows()
{
    MemoryTable table;
    table.setContents(7, ChannelContents{146'520'000, rmFMN});
    table.setContents(3, ChannelContents{433'920'000, rmSSB});
    table.setNames({{7, QStringLiteral("Calling")}, {50, QStringLiteral("Named, blank")}});
    const QList<FrequencyRow> rows = rowsFromTable(table);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), (FrequencyRow{3, {}, 433'920'000, rmSSB, {}, {}}));
    QCOMPARE(rows.at(1), (FrequencyRow{7, QStringLiteral("Calling"), 146'520'000, rmFMN, {}, {}}));
}

QTEST_GUILESS_MAIN(TestChannelImport)
#include "tst_ChannelImport.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's table: its columns, and its bound after a flood.

#include "monitor/TrafficModel.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QSignalSpy>
#include <QTest>

namespace {

// A time of day today, in local time, as a row's clock.
qint64 clockAt(int hour, int minute, int second, int ms)
{
    return QDateTime(QDate::currentDate(), QTime(hour, minute, second, ms)).toMSecsSinceEpoch();
}

// The clock value doubles as a serial number in the tests of the row limit, where it shows which
// rows were kept.
TrafficRow broadcastRow(qint64 ms)
{
    return {ms, TrafficRow::Direction::Received, TrafficRow::Kind::Frame, QByteArray::fromHex("FEFE0008000000504601FD"),
            QStringLiteral("frequency broadcast 146.500.0 MHz")};
}

} // namespace

// Appends rows to a TrafficModel and reads them back through the item model interface, through
// row(), and as the tab-separated text of lineText. Beyond the cell texts it checks colours
// against the background, the limit on rows, and the signals that attached views depend on.
class TestTrafficModel : public QObject
{
    Q_OBJECT

private slots:
    void columns();
    void coloursReadOnTheirGround_data();
    void coloursReadOnTheirGround();
    void capAfterFlood_data();
    void capAfterFlood();
    void clear();
    void timeOfDay_data();
    void timeOfDay();
    void openingRow();
};

void TestTrafficModel::columns()
{
    TrafficModel model;
    model.append({{clockAt(14, 2, 7, 12), TrafficRow::Direction::Sent, TrafficRow::Kind::Frame,
                   QByteArray::fromHex("FEFE080103FD"), QStringLiteral("read-frequency request")},
                  {clockAt(14, 2, 7, 15), TrafficRow::Direction::Received, TrafficRow::Kind::Echo,
                   QByteArray::fromHex("FEFE080103FD"), QStringLiteral("echo of our read-frequency request")}});
    QCOMPARE(model.columnCount(), 4);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Time", "Direction", "Bytes", "Meaning"}));

    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        return model.data(model.index(row, column), role);
    };
    // Every part is padded with zeros, so 12 ms shows as .012.
    QCOMPARE(cell(0, TrafficModel::TimeColumn).toString(), "14:02:07.012");
    QCOMPARE(cell(0, TrafficModel::DirectionColumn).toString(), "sent");
    QCOMPARE(cell(0, TrafficModel::BytesColumn).toString(), "FE FE 08 01 03 FD");
    QCOMPARE(cell(0, TrafficModel::MeaningColumn).toString(), "read-frequency request");
    QCOMPARE(cell(1, TrafficModel::DirectionColumn).toString(), "received");
    // The kind is available under its own role, here asked of the first column.
    QCOMPARE(cell(1, 0, TrafficModel::KindRole).toInt(), int(TrafficRow::Kind::Echo));
    QCOMPARE(cell(1, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    // An ordinary frame gives no colour at all, which leaves the choice to the view's palette.
    QVERIFY(!cell(0, 0, Qt::ForegroundRole).isValid());
    // Row 2 is past the end, so the index is invalid and data() must answer with an empty
    // QVariant.
    QVERIFY(!cell(2, 0).isValid());
    QCOMPARE(lineText(model.row(1)), "14:02:07.015\treceived\tFE FE 08 01 03 FD\techo of our read-frequency request");
}

// Noise stands out in a light palette and in a dark one alike; echoes stay quiet in both.
void TestTrafficModel::coloursReadOnTheirGround_data()
{
    QTest::addColumn<QColor>("ground");
    QTest::newRow("light palette") << QColor(255, 255, 255);
    QTest::newRow("dark palette") << QColor(30, 30, 32);
}

void TestTrafficModel::coloursReadOnTheirGround()
{
    QFETCH(QColor, ground);
    TrafficModel model;
    model.append({{clockAt(14, 2, 7, 12), TrafficRow::Direction::Received, TrafficRow::Kind::Noise,
                   QByteArray::fromHex("1234"), QStringLiteral("noise, 2 bytes that form no frame")},
                  {clockAt(14, 2, 7, 15), TrafficRow::Direction::Received, TrafficRow::Kind::Echo,
                   QByteArray::fromHex("FEFE080103FD"), QStringLiteral("echo of our read-frequency request")}});
    // Attached after the append, so it counts only what setGround causes.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setGround(ground);
    // A new model already assumes a white ground; setting white again changes nothing and must not
    // trigger a repaint. The dark ground must announce its change exactly once.
    QCOMPARE(changed.count(), ground == QColor(Qt::white) ? 0 : 1);
    const auto colour = [&](int row) { return model.data(model.index(row, 0), Qt::ForegroundRole).value<QColor>(); };
    const QColor noise = colour(0);
    // Lightness runs from 0 to 255. On white (255) noise may be at most 165; on the dark ground,
    // whose lightness is 31, it must be at least 121.
    QVERIFY2(qAbs(noise.lightness() - ground.lightness()) >= 90, qPrintable(noise.name()));
    QCOMPARE(noise.hslHue(), 0); // still red
    // Keeps the red vivid, since a greyish red could meet the lightness check and still not stand
    // out.
    QVERIFY(noise.hslSaturation() > 200);
    // Echoes need less contrast than noise, 60 against 90, but must remain readable.
    QVERIFY(qAbs(colour(1).lightness() - ground.lightness()) >= 60);
}

void TestTrafficModel::capAfterFlood_data()
{
    QTest::addColumn<int>("burst");
    // 10,500 rows do not divide evenly by 9, so the last burst is a short one of 6 rows.
    QTest::newRow("bursts of a refresh") << 9;
    // A single append exceeds the limit by itself, so the model must drop rows from the incoming
    // list too.
    QTest::newRow("one burst larger than the table") << 10'500;
}

void TestTrafficModel::capAfterFlood()
{
    QFETCH(int, burst);
    TrafficModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    constexpr int Flood = 10'500;
    for (int first = 0; first < Flood; first += burst) {
        QList<TrafficRow> rows;
        for (int ms = first; ms < qMin(Flood, first + burst); ++ms)
            rows.append(broadcastRow(ms));
        model.append(rows);
    }
    QCOMPARE(model.rowCount(), 10'000);
    // Clocks run from 0 to 10,499. With 10,000 rows kept the oldest 500 are gone, so the first is
    // 500 and the last 10,499.
    QCOMPARE(model.row(0).clockMs, Flood - 10'000);
    QCOMPARE(model.row(9'999).clockMs, Flood - 1);
    // Division rounded up: 10,508 / 9 gives 1,167 insertions for the small bursts, and 20,999 /
    // 10,500 gives 1 for the large one. A signal per row would make views update far more often.
    QCOMPARE(inserted.size(), (Flood + burst - 1) / burst); // one update a burst
}

void TestTrafficModel::clear()
{
    // The second argument lowers the row limit to 3, so a handful of rows is enough to reach it.
    TrafficModel model(nullptr, 3);
    model.append({broadcastRow(1), broadcastRow(2)});
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // Four rows into an emptied table of three: row 3 is dropped, and 4, 5 and 6 remain. The limit
    // must still hold after a clear.
    model.append({broadcastRow(3), broadcastRow(4), broadcastRow(5), broadcastRow(6)});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.row(0).clockMs, 4);
}

void TestTrafficModel::timeOfDay_data()
{
    QTest::addColumn<qint64>("clockMs");
    QTest::addColumn<QString>("shown");
    QTest::newRow("morning") << clockAt(9, 5, 3, 7) << "09:05:03.007";
    QTest::newRow("just before midnight") << clockAt(23, 59, 59, 999) << "23:59:59.999";
    // Guards against midnight, where every part is zero, being shown as blank.
    QTest::newRow("midnight") << clockAt(0, 0, 0, 0) << "00:00:00.000";
}

void TestTrafficModel::timeOfDay()
{
    QFETCH(qint64, clockMs);
    QFETCH(QString, shown);
    TrafficModel model;
    model.append({broadcastRow(clockMs)});
    QCOMPARE(model.data(model.index(0, TrafficModel::TimeColumn)).toString(), shown);
    // The text line must show the same time as the table, followed by a tab.
    QVERIFY(lineText(model.row(0)).startsWith(shown + QLatin1Char('\t')));
}

void TestTrafficModel::openingRow()
{
    TrafficModel model;
    // The row needs some direction and says Received, but its kind is what decides the display.
    model.append({{clockAt(8, 0, 0, 1), TrafficRow::Direction::Received, TrafficRow::Kind::Opening, {},
                   QStringLiteral("COM3 opened, 2026-05-03")},
                  broadcastRow(clockAt(8, 0, 0, 40))});
    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        return model.data(model.index(row, column), role);
    };
    // The direction stays blank despite the Received stored in the row.
    QCOMPARE(cell(0, TrafficModel::DirectionColumn).toString(), QString());
    QCOMPARE(cell(0, TrafficModel::BytesColumn).toString(), QString());
    QVERIFY(cell(0, TrafficModel::MeaningColumn, Qt::FontRole).value<QFont>().bold());
    // Other rows return no font, so the view's own font applies.
    QVERIFY(!cell(1, TrafficModel::MeaningColumn, Qt::FontRole).isValid());
    // The blank direction and bytes keep their tabs, hence three in a row, so the meaning stays in
    // the fourth column.
    QCOMPARE(lineText(model.row(0)), "08:00:00.001\t\t\tCOM3 opened, 2026-05-03");
}

QTEST_GUILESS_MAIN(TestTrafficModel)
#include "tst_TrafficModel.moc"

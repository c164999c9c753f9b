// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's table: its columns, and its bound after a flood.

#include "monitor/TrafficModel.h"

#include <QColor>
#include <QSignalSpy>
#include <QTest>

namespace {

TrafficRow broadcastRow(qint64 ms)
{
    return {ms, TrafficRow::Direction::Received, TrafficRow::Kind::Frame, QByteArray::fromHex("FEFE0008000000504601FD"),
            QStringLiteral("frequency broadcast 146.500.0 MHz")};
}

} // namespace

class TestTrafficModel : public QObject
{
    Q_OBJECT

private slots:
    void columns();
    void capAfterFlood_data();
    void capAfterFlood();
    void clear();
};

void TestTrafficModel::columns()
{
    TrafficModel model;
    model.append({{12, TrafficRow::Direction::Sent, TrafficRow::Kind::Frame, QByteArray::fromHex("FEFE080103FD"),
                   QStringLiteral("read-frequency request")},
                  {15, TrafficRow::Direction::Received, TrafficRow::Kind::Echo, QByteArray::fromHex("FEFE080103FD"),
                   QStringLiteral("echo of our read-frequency request")}});
    QCOMPARE(model.columnCount(), 4);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Time (ms)", "Direction", "Bytes", "Meaning"}));

    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        return model.data(model.index(row, column), role);
    };
    QCOMPARE(cell(0, TrafficModel::TimeColumn).toLongLong(), 12);
    QCOMPARE(cell(0, TrafficModel::DirectionColumn).toString(), "sent");
    QCOMPARE(cell(0, TrafficModel::BytesColumn).toString(), "FE FE 08 01 03 FD");
    QCOMPARE(cell(0, TrafficModel::MeaningColumn).toString(), "read-frequency request");
    QCOMPARE(cell(1, TrafficModel::DirectionColumn).toString(), "received");
    QCOMPARE(cell(1, 0, TrafficModel::KindRole).toInt(), int(TrafficRow::Kind::Echo));
    QCOMPARE(cell(1, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    QVERIFY(!cell(0, 0, Qt::ForegroundRole).isValid());
    QVERIFY(!cell(2, 0).isValid());
    QCOMPARE(lineText(model.row(1)), "15\treceived\tFE FE 08 01 03 FD\techo of our read-frequency request");
}

void TestTrafficModel::capAfterFlood_data()
{
    QTest::addColumn<int>("burst");
    QTest::newRow("bursts of a refresh") << 9;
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
    QCOMPARE(model.row(0).ms, Flood - 10'000);
    QCOMPARE(model.row(9'999).ms, Flood - 1);
    QCOMPARE(inserted.size(), (Flood + burst - 1) / burst); // one update a burst
}

void TestTrafficModel::clear()
{
    TrafficModel model(nullptr, 3);
    model.append({broadcastRow(1), broadcastRow(2)});
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    model.append({broadcastRow(3), broadcastRow(4), broadcastRow(5), broadcastRow(6)});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.row(0).ms, 4);
}

QTEST_GUILESS_MAIN(TestTrafficModel)
#include "tst_TrafficModel.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The CI-V traffic monitor beside the receiver window: opened from the menu, its rows for a
// search, a step, the front panel and bad bytes against the virtual receiver on a
// pseudo-terminal, and the table's handling: follow, pause, clear, copy, save and its bound.

#include "tests/e2e/ConnectedWindow.h"

#include "link/ReceiverLink.h"
#include "monitor/TfrmMonitor.h"
#include "monitor/TrafficModel.h"
#include "platform/application/Errors.h"
#include "platform/widgets/ArrowPair.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A connected window with its monitor open.
struct WatchedRadio : RadioAndWindow
{
    WatchedRadio()
    {
        probe->control<QAction>("mnuMonitor")->trigger();
        monitor = window->findChild<TfrmMonitor*>(QStringLiteral("frmMonitor"));
        model = monitor ? monitor->model() : nullptr;
    }

    // "direction: meaning" for each row from the first given on, once the line has been quiet.
    QStringList rows(int first = 0)
    {
        QTest::qWait(TfrmMonitor::RefreshMs * 4);
        QStringList result;
        for (int row = first; row < model->rowCount(); ++row)
            result << directionText(model->row(row)) + QStringLiteral(": ") + model->row(row).meaning;
        return result;
    }

    // Every row that says it is an echo is marked as one, and no other.
    bool echoesMarked() const
    {
        for (int row = 0; row < model->rowCount(); ++row) {
            const TrafficRow& traffic = model->row(row);
            if (traffic.meaning.startsWith(QLatin1String("echo of our ")) != (traffic.kind == TrafficRow::Kind::Echo))
                return false;
        }
        return true;
    }

    QScrollBar* scrollBar() const { return probe->control<QTableView>("tvTraffic")->verticalScrollBar(); }

    TfrmMonitor* monitor = nullptr;
    TrafficModel* model = nullptr;
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A frequency broadcast for a count of 100 Hz units: what the front-panel dial sends.
QByteArray broadcast(int units)
{
    const QByteArray digits = QByteArray::number(units).rightJustified(8, '0');
    QByteArray data(1, '\0');
    for (int pair = 3; pair >= 0; --pair)
        data += char(digits.mid(pair * 2, 2).toInt(nullptr, 16));
    return QByteArray::fromHex("FEFE000800") + data + QByteArray(1, char(0xFD));
}

} // namespace

class TestMonitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuOpensOneWindowBesideTheReceiver();
    void search();
    void step();
    void frontPanel();
    void noiseAndCollisions();
    void capAfterFlood();
    void floodFillsAnEmptyTable_data();
    void floodFillsAnEmptyTable();
    void followsUnlessScrolledUp();
    void pauseClearCopySave();
    void watchingChangesNothingOnTheLine();
    void eachOpeningIsMarked();
};

void TestMonitor::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void TestMonitor::menuOpensOneWindowBesideTheReceiver()
{
    RadioAndWindow rig;
    rig.window->show();
    QAction* item = rig.probe->control<QAction>("mnuMonitor");
    QVERIFY(item);
    item->trigger();
    auto* monitor = rig.window->findChild<TfrmMonitor*>(QStringLiteral("frmMonitor"));
    QVERIFY(monitor);
    QVERIFY(monitor->isVisible());
    QVERIFY(monitor->isWindow());
    QCOMPARE(monitor->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(rig.window->isEnabled());

    // Chosen again, open or closed, it is the same window, with its rows.
    item->trigger();
    monitor->close();
    item->trigger();
    QCOMPARE(rig.window->findChildren<TfrmMonitor*>().size(), 1);
    QVERIFY(monitor->isVisible());
    QVERIFY(monitor->findChild<QTableView*>(QStringLiteral("tvTraffic")));
}

void TestMonitor::search()
{
    WatchedRadio rig;
    QVERIFY(rig.monitor);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    const QStringList rows = rig.rows();

    // The opening is marked first; every request went out, came back as its echo, and was answered.
    QCOMPARE(rig.model->row(0).kind, TrafficRow::Kind::Opening);
    QCOMPARE(rig.model->row(0).meaning,
             QStringLiteral("%1 opened, %2").arg(rig.line.portName(), QDate::currentDate().toString(Qt::ISODate)));
    const auto count = [&](const QString& text) { return rows.count(text); };
    const qsizetype requests = count(QStringLiteral("sent: read-frequency request"));
    QVERIFY2(requests >= 2, qPrintable(rows.join(QLatin1Char('\n'))));
    QCOMPARE(count(QStringLiteral("received: echo of our read-frequency request")), requests);
    QCOMPARE(count(QStringLiteral("received: frequency reply 145.000.0 MHz")), requests);
    // Found, the radio is asked its mode once: the request, its echo and the reply; the first
    // row marks the opening.
    QCOMPARE(count(QStringLiteral("sent: read-mode request")), 1);
    QCOMPARE(count(QStringLiteral("received: echo of our read-mode request")), 1);
    QCOMPARE(rows.size(), 1 + 3 * requests + 3);
    QVERIFY(rig.echoesMarked());
    QCOMPARE(rig.model->row(1).direction, TrafficRow::Direction::Sent);
    QCOMPARE(hexText(rig.model->row(1).bytes), "FE FE 08 01 03 FD");
    for (int row = 1; row < rig.model->rowCount(); ++row)
        QVERIFY(rig.model->row(row).clockMs >= rig.model->row(row - 1).clockMs);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestMonitor::step()
{
    WatchedRadio rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    const int before = rig.rows().size();

    rig.probe->control<ArrowPair>("frequp100K")->findChild<QAbstractButton*>(QStringLiteral("up"))->click();
    QTRY_COMPARE(rig.probe->FFreq(), 145'100'000);
    // The set frame, the query's two read frames, their echoes and the two replies.
    QCOMPARE(sorted(rig.rows(before)),
             sorted({
                 "sent: set frequency 145.100.0 MHz",
                 "received: echo of our set frequency 145.100.0 MHz",
                 "sent: read-frequency request",
                 "sent: read-frequency request",
                 "received: echo of our read-frequency request",
                 "received: echo of our read-frequency request",
                 "received: frequency reply 145.100.0 MHz",
                 "received: frequency reply 145.100.0 MHz",
             }));
    QCOMPARE(hexText(rig.model->row(before).bytes), "FE FE 08 01 05 00 00 10 45 01 FD");
    QVERIFY(rig.echoesMarked());
}

void TestMonitor::frontPanel()
{
    WatchedRadio rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    const int before = rig.rows().size();

    rig.line.radio.tune(146'500'000);
    QCOMPARE(rig.rows(before), QStringList{"received: frequency broadcast 146.500.0 MHz"});
    QCOMPARE(hexText(rig.model->row(before).bytes), "FE FE 00 08 00 00 00 50 46 01 FD");

    // The window answers a mode broadcast by setting that mode, twice: once itself, once
    // through the selector it moves.
    rig.line.radio.setMode(virtualr7000::Mode::FMW);
    QCOMPARE(sorted(rig.rows(before + 1)),
             sorted({
                 "received: mode broadcast FM wide",
                 "sent: set mode FM wide",
                 "sent: set mode FM wide",
                 "received: echo of our set mode FM wide",
                 "received: echo of our set mode FM wide",
             }));
    QCOMPARE(rig.rows(before + 1).first(), "received: mode broadcast FM wide");
    QVERIFY(rig.echoesMarked());
}

void TestMonitor::noiseAndCollisions()
{
    WatchedRadio rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    const int before = rig.rows().size();

    rig.line.radio.injectRaw(QByteArray::fromHex("0F55AA17"));
    rig.line.radio.injectRaw(QByteArray::fromHex("FEFE00080000FCFCFC"));
    rig.line.radio.tune(146'500'000);
    QCOMPARE(rig.rows(before),
             (QStringList{
                 "received: noise, 4 bytes that form no frame",
                 "received: collision (FC) after 6 bytes of a frame",
                 "received: frequency broadcast 146.500.0 MHz",
             }));
    QCOMPARE(rig.model->row(before).kind, TrafficRow::Kind::Noise);
    QCOMPARE(hexText(rig.model->row(before).bytes), "0F 55 AA 17");
    QCOMPARE(rig.model->row(before + 1).kind, TrafficRow::Kind::Collision);

    // Noise with nothing after it is shown once the line goes quiet. Fixed bytes: random ones
    // may hold FC, which rightly shows as a collision, or FE FE, which starts a frame.
    rig.line.radio.injectRaw(QByteArray::fromHex("00113355778899AABBCCDDEEF0F1F2F3F4F5F6F7"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.model->rowCount(), before + 4, 5000);
    QCOMPARE(rig.model->row(before + 3).kind, TrafficRow::Kind::Noise);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestMonitor::capAfterFlood()
{
    WatchedRadio rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    // A long front-panel spin, delivered as the port would: many frames, in chunks of any size.
    ReceiverLink* link = rig.window->Link();
    constexpr int Flood = 10'300;
    QByteArray stream;
    for (int units = 0; units < Flood; ++units)
        stream += broadcast(1'450'000 + units);
    for (qsizetype at = 0; at < stream.size(); at += 97)
        emit link->bytesReceived(stream.mid(at, 97), ReceiverLink::monotonicNs());
    const QString newest = QStringLiteral("frequency broadcast %1 MHz").arg(QStringLiteral("146.029.9"));
    const auto newestRow = [&] {
        return rig.model->rowCount() > 0 ? rig.model->row(rig.model->rowCount() - 1).meaning : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(newestRow(), newest, 10000);
    QCOMPARE(rig.model->rowCount(), 10'000);
    QCOMPARE(rig.model->row(0).meaning, "frequency broadcast 145.030.0 MHz");
    QCOMPARE(rig.scrollBar()->value(), rig.scrollBar()->maximum());
}

void TestMonitor::floodFillsAnEmptyTable_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("following") << false;
    QTest::newRow("paused") << true;
}

// More rows than the table holds, all before it next shows what came: it holds exactly as many as
// it can, the newest.
void TestMonitor::floodFillsAnEmptyTable()
{
    QFETCH(bool, paused);
    WatchedRadio rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.rows();
    rig.monitor->findChild<QPushButton*>(QStringLiteral("btnClear"))->click();
    QCOMPARE(rig.model->rowCount(), 0);
    auto* pause = rig.monitor->findChild<QPushButton*>(QStringLiteral("btnPause"));
    if (paused)
        pause->click();

    constexpr int Flood = 10'300;
    QByteArray stream;
    for (int units = 0; units < Flood; ++units)
        stream += broadcast(1'450'000 + units);
    emit rig.window->Link()->bytesReceived(stream, ReceiverLink::monotonicNs());
    if (paused) {
        QTest::qWait(TfrmMonitor::RefreshMs * 3);
        QCOMPARE(rig.model->rowCount(), 0);
        pause->click();
    }
    const auto newestRow = [&] {
        return rig.model->rowCount() > 0 ? rig.model->row(rig.model->rowCount() - 1).meaning : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(newestRow(), QStringLiteral("frequency broadcast 146.029.9 MHz"), 10000);
    QCOMPARE(rig.model->rowCount(), 10'000);
    QCOMPARE(rig.model->row(0).meaning, "frequency broadcast 145.030.0 MHz");
}

void TestMonitor::followsUnlessScrolledUp()
{
    WatchedRadio rig;
    rig.window->show();
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    ReceiverLink* link = rig.window->Link();
    const auto spin = [&](int from, int count) {
        for (int units = from; units < from + count; ++units)
            emit link->bytesReceived(broadcast(units), ReceiverLink::monotonicNs());
        QTest::qWait(TfrmMonitor::RefreshMs * 3);
    };
    spin(1'450'000, 200);
    QScrollBar* bar = rig.scrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(rig.monitor->isFollowing());

    // Scrolled up, the operator's rows stay put while new ones arrive.
    bar->setValue(20);
    QVERIFY(!rig.monitor->isFollowing());
    spin(1'460'000, 50);
    QCOMPARE(bar->value(), 20);

    // Back at the end, the table follows again.
    bar->setValue(bar->maximum());
    spin(1'470'000, 50);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(rig.monitor->isFollowing());
}

void TestMonitor::pauseClearCopySave()
{
    WatchedRadio rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    const int before = rig.rows().size();
    auto* pause = rig.monitor->findChild<QPushButton*>(QStringLiteral("btnPause"));

    // Paused, the table holds still; the rows that came meanwhile follow when it goes on.
    pause->click();
    rig.line.radio.tune(146'500'000);
    QCOMPARE(rig.rows().size(), before);
    pause->click();
    QCOMPARE(rig.rows(before), QStringList{"received: frequency broadcast 146.500.0 MHz"});

    auto* view = rig.probe->control<QTableView>("tvTraffic");
    view->selectRow(before);
    rig.monitor->findChild<QPushButton*>(QStringLiteral("btnCopy"))->click();
    const QString line = lineText(rig.model->row(before));
    QVERIFY(line.endsWith(
        QLatin1String("\treceived\tFE FE 00 08 00 00 00 50 46 01 FD\tfrequency broadcast 146.500.0 MHz")));
    QCOMPARE(QGuiApplication::clipboard()->text(), line + QLatin1Char('\n'));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("traffic.txt"));
    rig.monitor->saveTo(path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(saved.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), rig.model->rowCount());
    QCOMPARE(lines.last(), line);
    QVERIFY_THROWS_EXCEPTION(Error, rig.monitor->saveTo(folder.filePath(QStringLiteral("missing/traffic.txt"))));

    rig.monitor->findChild<QPushButton*>(QStringLiteral("btnClear"))->click();
    QCOMPARE(rig.model->rowCount(), 0);
    rig.line.radio.tune(146'600'000);
    QCOMPARE(rig.rows(), QStringList{"received: frequency broadcast 146.600.0 MHz"});
}

void TestMonitor::watchingChangesNothingOnTheLine()
{
    // The same session with and without the monitor puts the same bytes on the wire.
    QList<QByteArray> wires;
    for (const bool watched : {false, true}) {
        RadioAndWindow rig;
        if (watched)
            rig.probe->control<QAction>("mnuMonitor")->trigger();
        rig.flickSwitch();
        QVERIFY(rig.probe->FOpen());
        rig.probe->control<ArrowPair>("frequp100K")->findChild<QAbstractButton*>(QStringLiteral("up"))->click();
        QTRY_COMPARE(rig.probe->FFreq(), 145'100'000);
        rig.line.radio.setMode(virtualr7000::Mode::AM);
        QTest::qWait(300);
        wires.append(rig.line.wire());
    }
    QCOMPARE(hex(wires[1]), hex(wires[0]));
}

// Rows of two openings stand apart, each after its mark, on one clock.
void TestMonitor::eachOpeningIsMarked()
{
    WatchedRadio rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.flickSwitch();
    QVERIFY(!rig.probe->FOpen());
    const int firstRun = rig.rows().size();
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.rows();

    QList<int> marks;
    for (int row = 0; row < rig.model->rowCount(); ++row) {
        if (rig.model->row(row).kind == TrafficRow::Kind::Opening)
            marks.append(row);
    }
    QCOMPARE(marks, (QList<int>{0, firstRun}));
    for (int row = 1; row < rig.model->rowCount(); ++row)
        QVERIFY(rig.model->row(row).clockMs >= rig.model->row(row - 1).clockMs);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(qAbs(now - rig.model->row(0).clockMs) < 60'000);
    const QString shown = rig.model->data(rig.model->index(firstRun, TrafficModel::TimeColumn)).toString();
    QCOMPARE(shown, QDateTime::fromMSecsSinceEpoch(rig.model->row(firstRun).clockMs).toString("hh:mm:ss.zzz"));
    QVERIFY(rig.recorder.errors.isEmpty());
}

QTEST_MAIN(TestMonitor)
#include "tst_Monitor.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// A soak: the window stays connected while the receiver is tuned at its front panel faster than
// any operator could, so that its frequency broadcasts follow each other back to back for as long
// as its 9600-baud line takes to carry them. The receiver is the virtual-r7000 program, whose
// output is paced like a real line; this process holds only the window.

#include "platform/serial/DataPacket.h"
#include "frequency/FrequencyText.h"
#include "receiver/TfrmReceiver.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/ReceiverProbe.h"
#include "tests/soak/HeapUsage.h"
#include "tests/unit/virtual-r7000/RadioProcess.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

constexpr qint64 FirstFrequency = 100'000'000;
constexpr qint64 StepHz = 100;
// About 4.6 s of broadcasts at 9600 baud: eleven bytes each.
constexpr int Broadcasts = 400;

// Ticks of a timer of the window's thread, and how late each came.
class TickWatch
{
public:
    static constexpr int IntervalMs = 20;

    TickWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(IntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { latenessMs.append(m_clock.restart() - IntervalMs); });
    }
    void start()
    {
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    qint64 worstLatenessMs() const
    {
        return latenessMs.isEmpty() ? 0 : *std::max_element(latenessMs.begin(), latenessMs.end());
    }

    QList<qint64> latenessMs;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace

class TestBroadcastSoak : public QObject
{
    Q_OBJECT

private slots:
    void windowKeepsUpWithBroadcastsBackToBack();
};

void TestBroadcastSoak::windowKeepsUpWithBroadcastsBackToBack()
{
    RadioProcess radio;
    // Its log of every frame is no help here.
    radio.process().setProcessChannelMode(QProcess::SeparateChannels);
    radio.process().setStandardErrorFile(QProcess::nullDevice());
    if (!radio.start({QStringLiteral("--register")}))
        QSKIP("the virtual receiver would not start (no pseudo-terminal?)");
    const QString portName = radio.readLine();
    QVERIFY2(portName.startsWith(QLatin1String("COM")), qPrintable(portName));

    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    auto* ports = probe.control<QComboBox>("comboPort");
    ports->setCurrentIndex(ports->findText(portName));
    window.show();
    probe.control<QAbstractButton>("swOpen")->click();
    QVERIFY(probe.FOpen());

    int broadcastsTaken = 0;
    connect(probe.pdGetFreqTx(), &DataPacket::packet, this, [&] { ++broadcastsTaken; });
    // One broadcast first, so that everything a broadcast and a repaint allocate once is in place
    // before the heap is measured.
    radio.command(QStringLiteral("tune %1").arg(FirstFrequency));
    QTRY_COMPARE(probe.FFreq(), FirstFrequency);
    QTRY_COMPARE(probe.display(), frequencyText(qint32(FirstFrequency), false));
    QTest::qWait(300);

    // The test's own records have their room before the heap is first measured.
    TickWatch ticks;
    ticks.latenessMs.reserve(10'000);
    QList<qint64> heap;
    heap.reserve(1000);
    heap.append(heapBytesInUse());

    // Every command at once: the receiver tunes for each and queues its broadcasts on the line.
    QByteArray commands;
    for (int i = 1; i <= Broadcasts; ++i)
        commands += "tune " + QByteArray::number(FirstFrequency + i * StepHz) + '\n';
    const qint64 last = FirstFrequency + Broadcasts * StepHz;
    QTimer heapSampler;
    connect(&heapSampler, &QTimer::timeout, this, [&] { heap.append(heapBytesInUse()); });
    heapSampler.start(250);
    ticks.start();
    radio.process().write(commands);
    commands.clear();

    // A plain event loop, as the program runs it, until the last broadcast has been taken.
    QEventLoop loop;
    connect(probe.pdGetFreqTx(), &DataPacket::packet, &loop, [&] {
        if (probe.FFreq() == last)
            loop.quit();
    });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    QElapsedTimer flood;
    flood.start();
    loop.exec();
    const qint64 floodMs = flood.elapsed();
    QTest::qWait(300);
    ticks.stop();
    heapSampler.stop();
    heap.append(heapBytesInUse());

    QCOMPARE(probe.FFreq(), last);
    QTRY_COMPARE(probe.display(), frequencyText(qint32(last), false));
    QCOMPARE(broadcastsTaken, Broadcasts + 1); // none lost, none taken twice
    QVERIFY(probe.FOpen());
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(recorder.messages.isEmpty());

    // The window's timers kept time: nothing in it held the thread for long. The margin is for a
    // slow machine shared with other work, where a loaded scheduler alone delays a tick.
    const qint64 expectedTicks = floodMs / TickWatch::IntervalMs;
    qInfo("%d broadcasts in %lld ms; %lld ticks of %d ms, the latest %lld ms late", Broadcasts, floodMs,
          qint64(ticks.latenessMs.size()), TickWatch::IntervalMs, ticks.worstLatenessMs());
    QVERIFY2(ticks.worstLatenessMs() < 500, qPrintable(QString::number(ticks.worstLatenessMs())));
    QVERIFY2(ticks.latenessMs.size() >= expectedTicks / 2, qPrintable(QString::number(ticks.latenessMs.size())));

    // Flat: what the heap holds at the end is what it held once the first broadcast was in, give
    // or take what Qt keeps in its caches; forty bytes kept per broadcast would show.
    const qint64 peak = *std::max_element(heap.begin(), heap.end());
    qInfo("heap: %lld bytes before, %lld at the end, %lld at most", heap.first(), heap.last(), peak);
    QVERIFY2(heap.last() - heap.first() < 16 * 1024, qPrintable(QString::number(heap.last() - heap.first())));
    QVERIFY2(peak - heap.first() < 1024 * 1024, qPrintable(QString::number(peak - heap.first())));
}

QTEST_MAIN(TestBroadcastSoak)
#include "tst_BroadcastSoak.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The capture on a real sound server (the tests' private PulseAudio): samples lent on the
// owner's thread while something takes them, a stop while libpulse's thread is delivering, and
// a server or source that is not there.

#include "audio/AudioCapture.h"
#include "audio/PulseSource.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tools/virtual-r7000/SpeakerOutput.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTime>

#include <memory>

namespace {

constexpr int SettleMs = 20000; // a slow, shared machine may take long to start a stream

struct Lent
{
    qsizetype calls = 0;
    qint64 samples = 0;
    qsizetype largest = 0;
    bool elsewhere = false;
};

} // namespace

class tst_AudioCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void samplesAreLentOnTheOwnersThread();
    void stopsCleanlyWhileDelivering_data();
    void stopsCleanlyWhileDelivering();
    void anAbsentServerOrSourceIsRefused_data();
    void anAbsentServerOrSourceIsRefused();

private:
    std::unique_ptr<PrivatePulseAudio> m_pulse;
    std::unique_ptr<SpeakerOutput> m_speaker;
};

void tst_AudioCapture::initTestCase()
{
    m_pulse = std::make_unique<PrivatePulseAudio>();
    if (!m_pulse->isRunning())
        QSKIP(qPrintable(QStringLiteral("no private sound server: %1").arg(m_pulse->why())));
    // A tone, so that the squelch opens and closes on libpulse's thread while samples are lent.
    m_speaker = std::make_unique<SpeakerOutput>([] { return QTime::currentTime().msec() < 500; });
    QVERIFY2(m_speaker->start(QLatin1String(PrivatePulseAudio::SinkName)), qPrintable(m_speaker->error()));
}

void tst_AudioCapture::cleanupTestCase()
{
    m_speaker.reset();
    m_pulse.reset();
}

// Lent in order and in time (a second's worth within a second and a bit), never more than
// BatchMs at once, on the thread that owns the capture; nothing once the receiver is gone.
void tst_AudioCapture::samplesAreLentOnTheOwnersThread()
{
    AudioCapture capture;
    capture.setSquelch({-40.0, -43.0, 100});
    capture.setInput(QLatin1String(PrivatePulseAudio::SourceName));
    QTRY_VERIFY_WITH_TIMEOUT(capture.isCapturing(), SettleMs);
    QTRY_VERIFY_WITH_TIMEOUT(capture.samplesTaken() > 48000, SettleMs);

    Lent lent;
    const qint64 takenBefore = capture.samplesTaken();
    auto receiver = std::make_unique<QObject>();
    QThread* const owner = capture.thread();
    connect(&capture, &AudioCapture::captured, receiver.get(), [&lent, owner](const qint16*, qsizetype count) {
        ++lent.calls;
        lent.samples += count;
        lent.largest = std::max(lent.largest, count);
        lent.elsewhere = lent.elsewhere || QThread::currentThread() != owner;
    });
    QTRY_VERIFY_WITH_TIMEOUT(capture.samplesTaken() - takenBefore >= 2 * 48000, SettleMs);
    QVERIFY(!lent.elsewhere);
    QVERIFY2(lent.largest <= 48 * AudioCapture::BatchMs, qPrintable(QString::number(lent.largest)));
    // What was lent runs behind what was taken by what waits for the event loop, no more (and
    // ahead of the count by at most a fragment libpulse's thread is still working on).
    const qint64 behind = capture.samplesTaken() - takenBefore - lent.samples;
    QVERIFY2(behind >= -4800 && behind <= 48000, qPrintable(QString::number(behind)));

    receiver.reset();
    const qsizetype calls = lent.calls;
    QTest::qWait(300);
    QCOMPARE(lent.calls, calls);
    QVERIFY(capture.isCapturing());
}

void tst_AudioCapture::stopsCleanlyWhileDelivering_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("the input unchosen") << false;
    QTest::newRow("the capture deleted") << true;
}

// Over and over, so that the stop falls while libpulse's thread is inside its read callback:
// the stream and its thread end first, and nothing of the input stopped arrives after.
void tst_AudioCapture::stopsCleanlyWhileDelivering()
{
    QFETCH(bool, deleted);
    for (int round = 0; round < 5; ++round) {
        auto capture = std::make_unique<AudioCapture>();
        capture->setSquelch({-40.0, -43.0, 0});
        qsizetype news = 0;
        connect(capture.get(), &AudioCapture::captured, this, [&news](const qint16*, qsizetype) { ++news; });
        connect(capture.get(), &AudioCapture::levelMeasured, this, [&news] { ++news; });
        connect(capture.get(), &AudioCapture::squelchChanged, this, [&news] { ++news; });
        capture->setInput(QLatin1String(PrivatePulseAudio::SourceName));
        QTRY_VERIFY_WITH_TIMEOUT(capture->isCapturing(), SettleMs);
        QTRY_VERIFY_WITH_TIMEOUT(news > 20, SettleMs);
        QTest::qWait(round * 7);
        if (deleted) {
            capture.reset();
        } else {
            QSignalSpy stopped(capture.get(), &AudioCapture::stopped);
            capture->setInput(QStringLiteral("None"));
            QCOMPARE(stopped.size(), 1);
            QVERIFY(!capture->isCapturing());
        }
        const qsizetype before = news;
        QTest::qWait(150);
        QCOMPARE(news, before);
    }
}

void tst_AudioCapture::anAbsentServerOrSourceIsRefused_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("source");
    QTest::newRow("no such source") << QByteArray() << QByteArray("vexar_no_such_source");
    QTest::newRow("no server at that address")
        << QByteArray("unix:/nonexistent/vexar-no-server") << QByteArray(PrivatePulseAudio::SourceName);
}

void tst_AudioCapture::anAbsentServerOrSourceIsRefused()
{
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, source);
    const QByteArray ours = qgetenv("PULSE_SERVER");
    const auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", ours); });
    if (!server.isEmpty())
        qputenv("PULSE_SERVER", server);
    CaptureFeed feed;
    PulseSource pulse(&feed);
    QString why;
    QVERIFY(!pulse.start(source, AudioCapture::PeriodMs, &why));
    QVERIFY(!why.isEmpty());
    // The refusal leaves nothing running: a second try is refused the same way.
    QString again;
    QVERIFY(!pulse.start(source, AudioCapture::PeriodMs, &again));
    QCOMPARE(again, why);
}

QTEST_GUILESS_MAIN(tst_AudioCapture)
#include "tst_AudioCapture.moc"

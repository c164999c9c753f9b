// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver's audio end to end on a real sound server: the virtual receiver's speaker plays
// into a private PulseAudio, and the program captures it from that server's line input.

#include "audio/AudioCapture.h"
#include "audio/AudioChannel.h"
#include "audio/AudioInputs.h"
#include "tests/e2e/RecordingReader.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tools/virtual-r7000/AirSound.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/SpeakerOutput.h"
#include "tools/virtual-r7000/VirtualR7000.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/mount.h>
#include <unistd.h>

using namespace virtualr7000;

namespace {

// Plays a simulated receiver's sound through a private PulseAudio server and checks what the
// program captures from it: level, squelch, recordings, and the loss of the input or of disk
// space. One server serves the whole run, while init() builds a fresh radio, panel, speaker and
// channel for each test. A test that captures calls startCapture() first, then record() if it
// wants files, and only then switches the signal on through the panel. Results come back as
// channel signals, so each spy has to exist before the step it watches.
constexpr int SettleMs = 20000; // a slow, shared machine may take long to start a stream
// The radio is tuned here and signalOn() activates the same frequency; the speaker's callback
// reports a signal only when the two match. The number also turns up in the recordings' names and
// tags.
constexpr qint64 Frequency = 145'000'000;

} // namespace

class tst_ReceiverAudio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void inputsAreListedByDescriptionAndId();
    void noneOpensNothing();
    void squelchFollowsTheSignal();
    void recordingHoldsTheSignal_data();
    void recordingHoldsTheSignal();
    void nothingIsRecordedOnSilence();
    void vanishingInputLeavesAReadableFile();
    void fullDiskStopsRecordingOnce();

private:
    void startCapture();
    void signalOn() { QCOMPARE(m_panel->execute(QStringLiteral("active %1").arg(Frequency)), QString()); }
    // Without a frequency the command leaves none active. As in signalOn(), an empty reply means
    // success.
    void signalOff() { QCOMPARE(m_panel->execute(QStringLiteral("active")), QString()); }
    void record(const QString& folder, RecordingFormat format = RecordingFormat::Flac);

    // Declared in order of dependence: the callbacks of the speaker and the channel read the panel
    // and the radio, so those must outlive them.
    std::unique_ptr<PrivatePulseAudio> m_pulse;
    std::unique_ptr<VirtualR7000> m_radio;
    std::unique_ptr<FrontPanel> m_panel;
    std::unique_ptr<SpeakerOutput> m_speaker;
    std::unique_ptr<AudioChannel> m_channel;
};

void tst_ReceiverAudio::initTestCase()
{
    m_pulse = std::make_unique<PrivatePulseAudio>();
    // Skipping here skips the whole class, so a machine that cannot run the server reports no
    // failures.
    if (!m_pulse->isRunning())
        QSKIP(qPrintable(QStringLiteral("no private sound server: %1").arg(m_pulse->why())));
}

void tst_ReceiverAudio::init()
{
    m_radio = std::make_unique<VirtualR7000>();
    QVERIFY(m_radio->tune(Frequency));
    m_panel = std::make_unique<FrontPanel>(*m_radio);
    m_speaker = std::make_unique<SpeakerOutput>(
        [this] { return m_panel->activeFrequencies().contains(m_radio->frequency()); });
    QVERIFY2(m_speaker->start(QLatin1String(PrivatePulseAudio::SinkName)), qPrintable(m_speaker->error()));
    // The channel asks for this when it needs to describe a recording, so the frequency is the
    // radio's at that moment; the mode is fixed.
    m_channel = std::make_unique<AudioChannel>(
        [this] { return RecordingSubject{QDateTime::currentDateTime(), m_radio->frequency(), QStringLiteral("FMN")}; });
    // Both levels lie between the hiss, which startCapture() requires to be below -50, and the
    // tone at about -10. The 500 is the hang time in milliseconds that the tests measure.
    m_channel->setSquelch({-40.0, -43.0, 500});
}

void tst_ReceiverAudio::cleanup()
{
    // The users go first: channel and speaker hold callbacks into the panel and the radio, and the
    // panel refers to the radio.
    m_channel.reset();
    m_speaker.reset();
    m_panel.reset();
    m_radio.reset();
    // A test that removed the source may have ended before putting it back, and the next test
    // needs it. If pactl gives no answer, the empty string counts as a missing source.
    if (m_pulse && m_pulse->isRunning()
        && !m_pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
                .value_or(QString())
                .contains(QLatin1String(PrivatePulseAudio::SourceName)))
        m_pulse->addSource();
}

void tst_ReceiverAudio::cleanupTestCase()
{
    m_pulse.reset();
}

// Leaves the channel in a known state: capturing, squelch closed, and enough sound behind it. A
// test can then take the next squelch change as the opening.
void tst_ReceiverAudio::startCapture()
{
    // The spy comes before setInput(), or a quick start would go uncounted.
    QSignalSpy started(m_channel->capture(), &AudioCapture::started);
    m_channel->setInput(QLatin1String(PrivatePulseAudio::SourceDescription));
    QTRY_VERIFY_WITH_TIMEOUT(m_channel->isCapturing(), SettleMs);
    QCOMPARE(started.size(), 1);
    // The hiss gives a level, far below the squelch.
    QTRY_VERIFY_WITH_TIMEOUT(m_channel->level() && *m_channel->level() > -100 && *m_channel->level() < -50, SettleMs);
    QCOMPARE(m_channel->squelchOpen(), std::optional<bool>(false));
    // Enough captured for a recording's whole pre-roll.
    QTRY_VERIFY_WITH_TIMEOUT(m_channel->samplesCaptured() > 48000 * (Recorder::PreRollMs + 200) / 1000, SettleMs);
}

// Only sets where and how to record; the recording itself begins when the squelch opens.
void tst_ReceiverAudio::record(const QString& folder, RecordingFormat format)
{
    RecordingSettings settings;
    settings.folder = folder;
    settings.format = format;
    m_channel->recorder()->setSettings(settings);
}

void tst_ReceiverAudio::inputsAreListedByDescriptionAndId()
{
    // The case differs from the listed "Receiver-line" on purpose: descriptions match whatever
    // their case.
    const auto byDescription = AudioInputs::find(QStringLiteral("receiver-LINE"));
    QVERIFY(byDescription);
    QCOMPARE(byDescription->id(), QByteArray(PrivatePulseAudio::SourceName));
    QVERIFY(AudioInputs::find(QLatin1String(PrivatePulseAudio::SourceName)));
    QVERIFY(!AudioInputs::find(QStringLiteral("No such input")));
    QVERIFY(AudioInputs::listing().startsWith(QStringLiteral("None\n")));
    QVERIFY(AudioInputs::listing().contains(QStringLiteral("Receiver-line\tvexar_line\n")));
}

void tst_ReceiverAudio::noneOpensNothing()
{
    m_channel->setInput(QStringLiteral("None"));
    // Gives the event loop time to open something, so that a wrongly opened input would show.
    QTest::qWait(200);
    QVERIFY(!m_channel->isCapturing());
    // With no input there is no reading at all, which is different from a low level or a closed
    // squelch.
    QCOMPARE(m_channel->level(), std::nullopt);
    QCOMPARE(m_channel->squelchOpen(), std::nullopt);
    QCOMPARE(m_channel->strength(), std::nullopt);
}

void tst_ReceiverAudio::squelchFollowsTheSignal()
{
    startCapture();
    QSignalSpy squelch(m_channel.get(), &AudioChannel::squelchChanged);
    signalOn();
    QTRY_COMPARE_WITH_TIMEOUT(squelch.size(), 1, SettleMs);
    QCOMPARE(squelch.at(0).at(0).toBool(), true);
    // The tone is at -10 dBFS, S9 at -20 by default.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(*m_channel->level() + 10.0) < 1.5, SettleMs);
    QCOMPARE(m_channel->strength(), std::optional<int>(10));
    QVERIFY(*m_channel->rawStrength() > 220);

    QElapsedTimer sinceOff;
    signalOff();
    // Started once the panel has answered, so the command's own time is not counted; the 450 ms
    // below leaves 50 ms of slack under the hang time.
    sinceOff.start();
    QTRY_COMPARE_WITH_TIMEOUT(squelch.size(), 2, SettleMs);
    QCOMPARE(squelch.at(1).at(0).toBool(), false);
    // It hangs open for its hang time after the signal has gone.
    QVERIFY2(sinceOff.elapsed() >= 450, qPrintable(QString::number(sinceOff.elapsed())));
}

void tst_ReceiverAudio::recordingHoldsTheSignal_data()
{
    QTest::addColumn<RecordingFormat>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("FLAC, the default") << RecordingFormat::Flac << QStringLiteral(".flac");
    QTest::newRow("WAV") << RecordingFormat::Wav << QStringLiteral(".wav");
}

void tst_ReceiverAudio::recordingHoldsTheSignal()
{
    QFETCH(RecordingFormat, format);
    QFETCH(QString, suffix);
    QTemporaryDir folder;
    startCapture();
    record(folder.path(), format);
    QSignalSpy finished(m_channel.get(), &AudioChannel::recordingFinished);
    signalOn();
    QTRY_VERIFY_WITH_TIMEOUT(m_channel->recorder()->isRecording(), SettleMs);
    QTest::qWait(1000);
    signalOff();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, SettleMs);

    const QString path = finished.at(0).at(0).toString();
    // The ending comes from the subject given in init(), so the first row expects
    // "_145000000_FMN.flac".
    QVERIFY2(QFileInfo(path).fileName().endsWith(QStringLiteral("_145000000_FMN") + suffix), qPrintable(path));
    const auto recording = readRecording(path);
    QVERIFY(recording);
    QCOMPARE(recording->sampleRate, 48000);
    QCOMPARE(recording->title, QStringLiteral("145000000 Hz FMN"));
    QVERIFY(recording->comment.contains(QStringLiteral("frequency=145000000")));
    // The tone with the half second before it and the hang after it, as the file holds them.
    // (The tone's own length depends on the sound server's playback, which a loaded machine
    // may stretch; what the recorder adds must not.)
    qsizetype firstLoud = -1;
    qsizetype lastLoud = -1;
    for (qsizetype i = 0; i < recording->samples.size(); ++i) {
        // 3000 of 32768 is about -21 dBFS, well above the hiss and below the tone's peaks.
        if (qAbs(recording->samples.at(i)) > 3000) {
            firstLoud = firstLoud < 0 ? i : firstLoud;
            lastLoud = i;
        }
    }
    QVERIFY(firstLoud >= 0);
    // Sample index to time: a first loud sample at 24000 gives 500 ms. The tolerance of 50 ms is
    // 2400 samples.
    const double beforeMs = firstLoud * 1000.0 / 48000;
    const double afterMs = (recording->samples.size() - lastLoud) * 1000.0 / 48000;
    QVERIFY2(qAbs(beforeMs - Recorder::PreRollMs) <= 50, qPrintable(QStringLiteral("pre-roll %1 ms").arg(beforeMs)));
    QVERIFY2(qAbs(afterMs - 500) <= 50, qPrintable(QStringLiteral("hang %1 ms").arg(afterMs)));
    const double toneMs = (lastLoud - firstLoud) * 1000.0 / 48000;
    // Only a lower bound, a little under the 1000 ms waited, because playback may stretch the
    // tone.
    QVERIFY2(toneMs >= 950, qPrintable(QStringLiteral("tone %1 ms").arg(toneMs)));
    // Half a second of sound, starting 100 ms into the tone, so neither its edges nor the hiss
    // around it enter the measurement.
    const QList<qint16> middle = recording->samples.mid(48000 * Recorder::PreRollMs / 1000 + 4800, 24000);
    QVERIFY(toneOverDb(middle, 48000, AirSound::ToneHz, 1500) > 30);
}

void tst_ReceiverAudio::nothingIsRecordedOnSilence()
{
    QTemporaryDir folder;
    startCapture();
    record(folder.path());
    QSignalSpy started(m_channel.get(), &AudioChannel::recordingStarted);
    // Longer than the hang time, with only hiss on the input. The folder must stay empty too, so
    // no file may be made in advance.
    QTest::qWait(1500);
    QCOMPARE(started.size(), 0);
    QVERIFY(QDir(folder.path()).isEmpty());
}

void tst_ReceiverAudio::vanishingInputLeavesAReadableFile()
{
    QTemporaryDir folder;
    startCapture();
    record(folder.path());
    QSignalSpy finished(m_channel.get(), &AudioChannel::recordingFinished);
    QSignalSpy problems(m_channel.get(), &AudioChannel::problem);
    // Created after startCapture(), so it counts only the reopening at the end of the test.
    QSignalSpy started(m_channel->capture(), &AudioCapture::started);
    signalOn();
    QTRY_VERIFY_WITH_TIMEOUT(m_channel->recorder()->isRecording(), SettleMs);
    QTest::qWait(500);

    // The signal is still on, so it is the loss of the input, not the squelch, that ends the
    // recording.
    QVERIFY(m_pulse->removeSource());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, SettleMs);
    QTRY_COMPARE_WITH_TIMEOUT(problems.size(), 1, SettleMs);
    QVERIFY2(problems.at(0).at(0).toString().contains(QStringLiteral("is gone")),
             qPrintable(problems.at(0).at(0).toString()));
    QVERIFY(!m_channel->isCapturing());
    const auto recording = readRecording(finished.at(0).at(0).toString());
    QVERIFY(recording);
    // More than half a second: the 500 ms waited and the pre-roll must both have reached the file,
    // less some slack.
    QVERIFY(recording->samples.size() > 48000 / 2);

    // Back again: taken again, with no second complaint.
    QVERIFY(m_pulse->addSource());
    QTRY_VERIFY_WITH_TIMEOUT(m_channel->isCapturing(), SettleMs);
    QCOMPARE(started.size(), 1);
    QCOMPARE(problems.size(), 1);
}

void tst_ReceiverAudio::fullDiskStopsRecordingOnce()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small disk needs root");
    QTemporaryDir mountPoint;
    if (::mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, "size=2m") != 0)
        QSKIP("this machine will not mount a tmpfs");
    // Declared after mountPoint, so it runs before the temporary directory is deleted. MNT_DETACH
    // lets the unmount succeed even while a file there is still open.
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint.path()).constData(), MNT_DETACH); });
    // Less than a second of WAV is left above the reserve the recorder keeps.
    QProcess::execute(QStringLiteral("fallocate"),
                      {QStringLiteral("-l"), QString::number(2 * 1024 * 1024 - Recorder::ReserveBytes - 64 * 1024),
                       QDir(mountPoint.path()).filePath(QStringLiteral("filler"))});

    startCapture();
    // WAV is not compressed, so the room left fills at a known rate: 64 KiB is about 0.68 s of
    // 16-bit mono at 48 kHz.
    record(mountPoint.path(), RecordingFormat::Wav);
    QSignalSpy finished(m_channel.get(), &AudioChannel::recordingFinished);
    QSignalSpy problems(m_channel.get(), &AudioChannel::problem);
    signalOn();
    QTRY_COMPARE_WITH_TIMEOUT(problems.size(), 1, SettleMs);
    QVERIFY2(problems.at(0).at(0).toString().contains(QStringLiteral("full")),
             qPrintable(problems.at(0).at(0).toString()));
    // Not waited for: by the time the problem is reported, the file must already be finished.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!m_channel->recorder()->isRecording());
    QVERIFY(readRecording(finished.at(0).at(0).toString()));
    // Another opening records nothing and says nothing more.
    signalOff();
    // Outlasts the 500 ms hang, so the squelch closes and the next signal is a new opening, not
    // more of the first.
    QTest::qWait(1500);
    signalOn();
    QTest::qWait(1000);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(finished.size(), 1);
}

// No widgets are used, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(tst_ReceiverAudio)
#include "tst_ReceiverAudio.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver's audio in the window, on a private PulseAudio where the virtual receiver's
// speaker plays: the level meter and the squelch light beside the frequency display, and the
// listening log's rests with the recordings made during them, played from the log's window.

#include "audio/AudioChannel.h"
#include "listening/ListeningHistory.h"
#include "listening/RecordingPlayer.h"
#include "listening/RestRecorder.h"
#include "listening/TfrmListeningLog.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/LevelMeter.h"
#include "receiver/TfrmReceiver.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/SpeakerOutput.h"
#include "tools/virtual-r7000/VirtualR7000.h"

#include "tests/fixtures/ReceiverProbe.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace virtualr7000;

namespace {

constexpr int SettleMs = 20000; // a slow, shared machine may take long to start a stream
constexpr qint64 Frequency = 145'000'000;

} // namespace

class tst_AudioWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void lightsWaitForAnInput();
    void lightFollowsTheSquelchAndMeterTheLevel();
    void logRowPlaysItsRecording();

private:
    void chooseInput(const QString& description);
    TfrmListeningLog* openLog();
    void signalOn() { QCOMPARE(m_panel->execute(QStringLiteral("active %1").arg(Frequency)), QString()); }
    void signalOff() { QCOMPARE(m_panel->execute(QStringLiteral("active")), QString()); }

    std::unique_ptr<PrivatePulseAudio> m_pulse;
    std::unique_ptr<VirtualR7000> m_radio;
    std::unique_ptr<FrontPanel> m_panel;
    std::unique_ptr<SpeakerOutput> m_speaker;
    std::unique_ptr<TfrmReceiver> m_window;
    LevelMeter* m_meter = nullptr;
    Led* m_light = nullptr;
};

void tst_AudioWindow::initTestCase()
{
    m_pulse = std::make_unique<PrivatePulseAudio>();
    if (!m_pulse->isRunning())
        QSKIP(qPrintable(QStringLiteral("no private sound server: %1").arg(m_pulse->why())));
}

void tst_AudioWindow::init()
{
    // Each case starts with nothing chosen and an empty log.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar/");
    QFile::remove(config + QStringLiteral("HKEY_CURRENT_USER.reg"));
    QFile::remove(config + QStringLiteral("listening-log.csv"));
    m_radio = std::make_unique<VirtualR7000>();
    QVERIFY(m_radio->tune(Frequency));
    m_panel = std::make_unique<FrontPanel>(*m_radio);
    m_speaker =
        std::make_unique<SpeakerOutput>([this] { return m_panel->activeFrequencies().contains(m_radio->frequency()); });
    QVERIFY2(m_speaker->start(QLatin1String(PrivatePulseAudio::SinkName)), qPrintable(m_speaker->error()));
    m_window = std::make_unique<TfrmReceiver>();
    m_window->show();
    m_meter = m_window->findChild<LevelMeter*>(QStringLiteral("ledLevel"));
    m_light = m_window->findChild<Led*>(QStringLiteral("ledSquelch"));
    QVERIFY(m_meter && m_light);
}

void tst_AudioWindow::cleanup()
{
    // Closed as the listener closes it, before it goes.
    if (m_window)
        m_window->close();
    m_window.reset();
    m_speaker.reset();
    m_panel.reset();
    m_radio.reset();
}

void tst_AudioWindow::cleanupTestCase()
{
    m_pulse.reset();
}

void tst_AudioWindow::chooseInput(const QString& description)
{
    auto* inputs = m_window->findChild<QMenu*>(QStringLiteral("mnuAudioInput"));
    QVERIFY(inputs);
    emit inputs->aboutToShow();
    QAction* input = ReceiverProbe::menuChoice(inputs, description);
    QVERIFY(input);
    input->trigger();
}

// Nothing to show before an input is chosen, nor after "None".
void tst_AudioWindow::lightsWaitForAnInput()
{
    QVERIFY(!m_meter->isVisible());
    QVERIFY(!m_light->isVisible());
    chooseInput(QLatin1String(PrivatePulseAudio::SourceDescription));
    QVERIFY(m_meter->isVisible());
    QVERIFY(m_light->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->Audio()->isCapturing(), SettleMs);
    chooseInput(QStringLiteral("None"));
    QVERIFY(!m_meter->isVisible());
    QVERIFY(!m_light->isVisible());
    QCOMPARE(m_meter->litColumns(), 0);
}

void tst_AudioWindow::lightFollowsTheSquelchAndMeterTheLevel()
{
    MessageRecorder messages;
    chooseInput(QLatin1String(PrivatePulseAudio::SourceDescription));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->Audio()->isCapturing(), SettleMs);
    // The hiss lights a few columns at most, and not the light.
    QTRY_VERIFY_WITH_TIMEOUT(m_meter->level() > -100.0, SettleMs);
    const int hiss = m_meter->litColumns();
    QVERIFY2(hiss < m_meter->columnCount() / 2, qPrintable(QString::number(hiss)));
    QVERIFY(!m_light->isLit());

    signalOn();
    QTRY_VERIFY_WITH_TIMEOUT(m_light->isLit(), SettleMs);
    // The tone is at -10 dBFS: most of the bar.
    QTRY_VERIFY_WITH_TIMEOUT(m_meter->litColumns() > m_meter->columnCount() * 3 / 4, SettleMs);

    signalOff();
    QTRY_VERIFY_WITH_TIMEOUT(!m_light->isLit(), SettleMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_meter->litColumns() < m_meter->columnCount() / 2, SettleMs);
    QCOMPARE(messages.messages, QStringList{});
}

TfrmListeningLog* tst_AudioWindow::openLog()
{
    auto* command = m_window->findChild<QAction*>(QStringLiteral("mnuListeningLog"));
    if (!command)
        return nullptr;
    command->trigger();
    return m_window->findChild<TfrmListeningLog*>();
}

// A rest during which the squelch opened links the recording; the log plays it to its end, stops
// it on request, exports it, and says so when the file has gone.
void tst_AudioWindow::logRowPlaysItsRecording()
{
    MessageRecorder messages;
    QTemporaryDir folder;
    chooseInput(QLatin1String(PrivatePulseAudio::SourceDescription));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->Audio()->isCapturing(), SettleMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->Audio()->samplesCaptured() > 48000, SettleMs);
    m_window->Audio()->recorder()->setSettings({folder.path(), RecordingFormat::Flac, {}});

    // The radio rests on the frequency while the signal comes and goes.
    m_window->Rests()->takeFrequency(Frequency);
    QSignalSpy finished(m_window->Audio(), &AudioChannel::recordingFinished);
    signalOn();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->Audio()->recorder()->isRecording(), SettleMs);
    QTest::qWait(1000);
    signalOff();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, SettleMs);
    const QString recording = finished.at(0).at(0).toString();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->Audio()->samplesCaptured() > 0, SettleMs);
    QTest::qWait(2100); // a rest is a stay of two seconds at least
    m_window->Rests()->finish();
    // Nothing captures what the log plays.
    chooseInput(QStringLiteral("None"));

    TfrmListeningLog* log = openLog();
    QVERIFY(log);
    auto* rows = log->findChild<QTableView*>(QStringLiteral("tvListeningLog"));
    auto* play = log->findChild<QPushButton*>(QStringLiteral("btnPlayRecording"));
    QVERIFY(rows && play);
    QCOMPARE(rows->model()->rowCount(), 1);
    QVERIFY(!play->isEnabled());
    const QModelIndex row = rows->model()->index(0, ListeningHistory::RecordingsColumn);
    QCOMPARE(row.data().toString(), QFileInfo(recording).fileName());
    rows->setCurrentIndex(row);
    QVERIFY(play->isEnabled());

    play->click();
    QCOMPARE(play->text(), QStringLiteral("Stop"));
    QCOMPARE(log->player()->current(), recording);
    // It plays to its end, a few seconds, by itself.
    QTRY_COMPARE_WITH_TIMEOUT(play->text(), QStringLiteral("Play"), SettleMs);
    play->click();
    QVERIFY(log->player()->isPlaying());
    play->click();
    QVERIFY(!log->player()->isPlaying());
    QCOMPARE(play->text(), QStringLiteral("Play"));
    QCOMPARE(messages.messages, QStringList{});

    const QString exported = folder.filePath(QStringLiteral("export.csv"));
    log->exportTo(exported);
    QFile csv(exported);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    QVERIFY(text.startsWith("Start,Hertz,Mode,Seconds,Bookmark,Recordings\r\n"));
    QVERIFY2(text.contains("," + recording.toUtf8() + "\r\n"), text.constData());

    QVERIFY(QFile::remove(recording));
    play->click();
    QVERIFY(!log->player()->isPlaying());
    QCOMPARE(messages.messages,
             QStringList{QStringLiteral("The recording of this rest is no longer there: it was removed or moved.")});
    QCOMPARE(messages.details, QStringList{recording});
}

QTEST_MAIN(tst_AudioWindow)
#include "tst_AudioWindow.moc"

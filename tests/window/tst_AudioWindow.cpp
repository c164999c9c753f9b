// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver's audio in the window, on a private PulseAudio where the virtual receiver's
// speaker plays: the level meter and the squelch light beside the frequency display.

#include "audio/AudioChannel.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/LevelMeter.h"
#include "receiver/TfrmReceiver.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/SpeakerOutput.h"
#include "tools/virtual-r7000/VirtualR7000.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace virtualr7000;

namespace {

constexpr int SettleMs = 20000; // a slow, shared machine may take long to start a stream
constexpr qint64 Frequency = 145'000'000;

QAction* choice(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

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

private:
    void chooseInput(const QString& description);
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
    m_speaker = std::make_unique<SpeakerOutput>(
        [this] { return m_panel->activeFrequencies().contains(m_radio->frequency()); });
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
    QAction* input = choice(inputs, description);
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
    QTRY_VERIFY_WITH_TIMEOUT(m_meter->litColumns() <= hiss + 1, SettleMs);
    QCOMPARE(messages.messages, QStringList{});
}

QTEST_MAIN(tst_AudioWindow)
#include "tst_AudioWindow.moc"

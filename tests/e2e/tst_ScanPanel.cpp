// SPDX-License-Identifier: GPL-3.0-or-later
// The scan panel in the receiver window, offscreen: the window connected to the virtual receiver
// over a pseudo-terminal, its audio from the receiver's speaker through a private PulseAudio. A
// range typed in the panel is swept; a signal stops it and the display follows; the listener's
// tuning pauses it and the panel says so; a bad range is refused with its reason.

#include "audio/AudioChannel.h"
#include "scan/Scanner.h"
#include "tests/e2e/ConnectedWindow.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/SpeakerOutput.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace virtualr7000;

namespace {

constexpr int StartMs = 30000;

} // namespace

class tst_ScanPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sweepStopPauseAndRefuse();

private:
    std::unique_ptr<PrivatePulseAudio> m_pulse;
};

void tst_ScanPanel::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
    m_pulse = std::make_unique<PrivatePulseAudio>();
    if (!m_pulse->isRunning())
        QSKIP(qPrintable(QStringLiteral("no private sound server: %1").arg(m_pulse->why())));
}

void tst_ScanPanel::cleanupTestCase()
{
    m_pulse.reset();
}

void tst_ScanPanel::sweepStopPauseAndRefuse()
{
    RadioAndWindow connected;
    FrontPanel panel(connected.line.radio);
    SpeakerOutput speaker([&] { return panel.activeFrequencies().contains(connected.line.radio.frequency()); });
    QVERIFY2(speaker.start(QLatin1String(PrivatePulseAudio::SinkName)), qPrintable(speaker.error()));
    TfrmReceiver& window = *connected.window;
    window.show();
    connected.flickSwitch();
    QVERIFY(connected.probe->FOpen());
    auto* inputs = window.findChild<QMenu*>(QStringLiteral("mnuAudioInput"));
    QVERIFY(inputs);
    emit inputs->aboutToShow();
    QAction* input = ReceiverProbe::menuChoice(inputs, QLatin1String(PrivatePulseAudio::SourceDescription));
    QVERIFY(input);
    input->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.Audio()->squelchOpen().has_value(), StartMs);

    QAction* menu = window.findChild<QAction*>(QStringLiteral("mnuScan"));
    QVERIFY(menu);
    menu->trigger();
    auto* scanPanel = window.findChild<QWidget*>(QStringLiteral("frmScan"));
    QVERIFY(scanPanel);
    QTRY_VERIFY(scanPanel->isVisible());
    auto* list = scanPanel->findChild<QComboBox*>(QStringLiteral("cbScanList"));
    auto* state = scanPanel->findChild<QLabel*>(QStringLiteral("lblScanState"));
    auto* start = scanPanel->findChild<QPushButton*>(QStringLiteral("btnScanStart"));
    auto* hold = scanPanel->findChild<QPushButton*>(QStringLiteral("btnScanHold"));
    auto* settle = scanPanel->findChild<QSpinBox*>(QStringLiteral("sbScanSettle"));
    QVERIFY(list && state && start && hold && settle);
    QCOMPARE(state->text(), QStringLiteral("Not scanning"));
    QVERIFY(!hold->isEnabled());

    // A bad range: its reason, and no scan.
    list->setCurrentText(QStringLiteral("145-146:50Hz"));
    start->click();
    QCOMPARE(state->text(),
             QStringLiteral("No scan: The step 50Hz is too small: at least 100 Hz, the receiver's own step"));
    QVERIFY(!window.Scan()->isActive());

    // The sound comes about 100 ms after the dial here: the settle time covers it.
    settle->setValue(200);
    QCOMPARE(window.Scan()->timing().settleMs, 200);
    list->setCurrentText(QStringLiteral("145.0-145.1:12.5k:FMN"));
    start->click();
    QVERIFY(window.Scan()->isActive());
    QVERIFY2(state->text().startsWith(QStringLiteral("Scanning 145.0-145.1:12.5k:FMN: ")), qPrintable(state->text()));
    QVERIFY(hold->isEnabled());

    QCOMPARE(panel.execute(QStringLiteral("active 145075000")), QString());
    QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("Stopped at 145.0750 MHz"), 20000);
    QTRY_COMPARE(window.property("Frequency").toLongLong(), 145'075'000);

    // The listener tunes with the window's own display: the scan pauses and says so.
    QCOMPARE(panel.execute(QStringLiteral("active")), QString());
    window.Link()->tuneTo(146'000'000);
    QTRY_COMPARE_WITH_TIMEOUT(state->text(),
                              QStringLiteral("Scan paused: the radio was tuned to 146.0000 MHz; Resume goes on"), 5000);
    QCOMPARE(hold->text(), QStringLiteral("&Resume"));
    QCOMPARE(hold->shortcut(), QKeySequence(Qt::Key_F7));
    hold->click();
    QTRY_VERIFY(state->text().startsWith(QStringLiteral("Scanning ")));
    scanPanel->findChild<QPushButton*>(QStringLiteral("btnScanStop"))->click();
    QCOMPARE(state->text(), QStringLiteral("Not scanning"));
    window.close();
}

QTEST_MAIN(tst_ScanPanel)
#include "tst_ScanPanel.moc"

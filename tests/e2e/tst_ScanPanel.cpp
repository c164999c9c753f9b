// SPDX-License-Identifier: GPL-3.0-or-later
// The scan panel in the receiver window, offscreen: the window connected to the virtual receiver
// over a pseudo-terminal, its audio from the receiver's speaker through a private PulseAudio. A
// range typed in the panel is swept; a signal stops it and the display follows; the listener's
// tuning pauses it and the panel says so; a bad range is refused with its reason. rigctld clients
// start the list chosen in the panel and stop the scan; the panel's times, priority channel and
// list outlive the window; a list is saved under a name, or refused with the reason.

#include "audio/AudioChannel.h"
#include "scan/ScanPriority.h"
#include "scan/Scanner.h"
#include "server/RigctlServer.h"
#include "tests/e2e/ConnectedWindow.h"
#include "tests/e2e/RigctlClient.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tests/unit/server/RawClient.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/SpeakerOutput.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace virtualr7000;

namespace {

constexpr int StartMs = 30000;
const QString Range = QStringLiteral("145.0-145.1:12.5k:FMN");

QString configFile(const QString& name)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar/") + name;
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tests' sound input chosen from the window's Audio menu, as the listener chooses it.
bool chooseLineInput(TfrmReceiver& window)
{
    auto* inputs = window.findChild<QMenu*>(QStringLiteral("mnuAudioInput"));
    if (!inputs)
        return false;
    emit inputs->aboutToShow();
    QAction* input = ReceiverProbe::menuChoice(inputs, QLatin1String(PrivatePulseAudio::SourceDescription));
    if (!input)
        return false;
    input->trigger();
    return true;
}

// The window's scan panel, opened from the Tools menu.
QWidget* openPanel(TfrmReceiver& window)
{
    auto* menu = window.findChild<QAction*>(QStringLiteral("mnuScan"));
    if (!menu)
        return nullptr;
    menu->trigger();
    return window.findChild<QWidget*>(QStringLiteral("frmScan"));
}

template <typename Control>
Control* control(QWidget* panel, const char* name)
{
    auto* found = panel->findChild<Control*>(QLatin1String(name));
    if (!found)
        qFatal("the scan panel has no %s", name);
    return found;
}

// The list typed in the box and left, as the listener leaves it with Tab.
void typeList(QWidget* panel, const QString& text)
{
    auto* list = control<QComboBox>(panel, "cbScanList");
    list->setCurrentText(text);
    emit list->lineEdit()->editingFinished();
}

} // namespace

class tst_ScanPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sweepStopPauseAndRefuse();
    void clientsStartAndStopTheScan();
    void remembersTimesPriorityAndList();
    void savesTheListUnderAName_data();
    void savesTheListUnderAName();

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
    QVERIFY(chooseLineInput(window));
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

void tst_ScanPanel::clientsStartAndStopTheScan()
{
    RadioAndWindow connected;
    TfrmReceiver& window = *connected.window;
    window.show();
    connected.flickSwitch();
    QVERIFY(connected.probe->FOpen());
    QVERIFY(chooseLineInput(window));
    QTRY_VERIFY_WITH_TIMEOUT(window.Audio()->squelchOpen().has_value(), StartMs);
    QVERIFY(window.ShareRadio(QHostAddress::LocalHost, 0));
    const quint16 port = window.SharingServer()->serverPort();
    QWidget* panel = openPanel(window);
    QVERIFY(panel);
    auto* state = control<QLabel>(panel, "lblScanState");

    // Nothing chosen yet: refused, and the listener is told why.
    RawClient client(port);
    QVERIFY(client.send("g VFO 0\n"));
    QCOMPARE(client.read(8), QByteArray("RPRT -9\n"));
    QCOMPARE(state->text(), QStringLiteral("No scan: no scan list has been chosen"));
    QVERIFY(!window.Scan()->isActive());

    // The list left in the box is the one a client starts.
    control<QSpinBox>(panel, "sbScanSettle")->setValue(200);
    typeList(panel, Range);
    QVERIFY(client.send("g VFO 0\n"));
    QCOMPARE(client.read(7), QByteArray("RPRT 0\n"));
    QVERIFY(window.Scan()->isActive());
    QVERIFY2(state->text().startsWith(QStringLiteral("Scanning %1: ").arg(Range)), qPrintable(state->text()));
    // A start while scanning changes nothing.
    QVERIFY(client.send("g VFO 0\n"));
    QCOMPARE(client.read(7), QByteArray("RPRT 0\n"));
    QCOMPARE(window.Scan()->listName(), Range);

    // Hamlib's own rigctl stops it; the radio stays on a channel of the list.
    QCOMPARE(RigctlClient(port).run({QStringLiteral("g"), QStringLiteral("STOP"), QStringLiteral("0")}), QString());
    QVERIFY(!window.Scan()->isActive());
    QCOMPARE(state->text(), QStringLiteral("Not scanning"));

    // The radio's channel now as the priority channel.
    const qint64 here = window.property("Frequency").toLongLong();
    control<QPushButton>(panel, "btnScanPriorityHere")->click();
    QVERIFY(window.Scan()->priority());
    QCOMPARE(window.Scan()->priority()->hertz, here);
    QCOMPARE(control<QLineEdit>(panel, "edScanPriority")->text(), ScanPriority::text(*window.Scan()->priority()));
    window.close();
}

// Times, priority channel and list as the panel leaves them, in the settings file, back in the
// next window and its panel.
void tst_ScanPanel::remembersTimesPriorityAndList()
{
    {
        RadioAndWindow first;
        QWidget* panel = openPanel(*first.window);
        QVERIFY(panel);
        control<QSpinBox>(panel, "sbScanSettle")->setValue(350);
        control<QSpinBox>(panel, "sbScanWindow")->setValue(45);
        control<QSpinBox>(panel, "sbScanResume")->setValue(4000);
        control<QSpinBox>(panel, "sbScanPriorityEvery")->setValue(3000);
        auto* priority = control<QLineEdit>(panel, "edScanPriority");
        priority->setText(QStringLiteral("121.5:am"));
        emit priority->editingFinished();
        typeList(panel, Range);
        first.window->close();
    }
    const QByteArray hive = fileText(configFile(QStringLiteral("HKEY_CURRENT_USER.reg")));
    QVERIFY2(hive.contains("[HKEY_CURRENT_USER\\SOFTWARE\\Vexar\\Scan]"), hive.constData());
    QVERIFY2(hive.contains("\"Priority\"=\"121.5000:AM\""), hive.constData());

    TfrmReceiver window;
    const ScanTiming expected{350, 45, 4000, 3000};
    QCOMPARE(window.Scan()->timing(), expected);
    QVERIFY(window.Scan()->priority());
    QCOMPARE(window.Scan()->priority()->hertz, 121'500'000);
    QCOMPARE(window.Scan()->chosenList(), Range);
    QCOMPARE(window.Scan()->chosenList(), Range);
    QWidget* panel = openPanel(window);
    QVERIFY(panel);
    QCOMPARE(control<QSpinBox>(panel, "sbScanSettle")->value(), 350);
    QCOMPARE(control<QSpinBox>(panel, "sbScanWindow")->value(), 45);
    QCOMPARE(control<QSpinBox>(panel, "sbScanResume")->value(), 4000);
    QCOMPARE(control<QSpinBox>(panel, "sbScanPriorityEvery")->value(), 3000);
    QCOMPARE(control<QLineEdit>(panel, "edScanPriority")->text(), QStringLiteral("121.5000:AM"));
    QCOMPARE(control<QComboBox>(panel, "cbScanList")->currentText(), Range);

    // A priority channel that is none is said, and the one before stays.
    auto* priority = control<QLineEdit>(panel, "edScanPriority");
    priority->setText(QStringLiteral("5:AM"));
    emit priority->editingFinished();
    QCOMPARE(control<QLabel>(panel, "lblScanState")->text(),
             QStringLiteral("The priority channel 5:AM: Outside the bands 25-1000, 1025-2000 MHz"));
    QCOMPARE(window.Scan()->priority()->hertz, 121'500'000);
    // Emptied: no priority channel, from now on.
    priority->clear();
    emit priority->editingFinished();
    QCOMPARE(window.Scan()->priority(), std::nullopt);
    QCOMPARE(control<QLabel>(panel, "lblScanState")->text(), QStringLiteral("Not scanning"));
    window.close();
    QVERIFY(!fileText(configFile(QStringLiteral("HKEY_CURRENT_USER.reg"))).contains("121.5000"));
}

void tst_ScanPanel::savesTheListUnderAName_data()
{
    QTest::addColumn<QByteArray>("file"); // the saved lists before
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QByteArray>("after"); // the saved lists after

    const QByteArray airband = "[Airband]\nrange 118-137:25k:AM\n";
    QTest::newRow("a new name") << airband << Range << " Local " << "Saved the scan list 'Local'"
                                << airband + "\n[Local]\nrange " + Range.toUtf8() + "\n";
    QTest::newRow("a saved list under a second name")
        << airband << "airband" << "Aviation" << "Saved the scan list 'Aviation'"
        << airband + "\n[Aviation]\nrange 118-137:25k:AM\n";
    QTest::newRow("a name taken") << airband << Range << "AIRBAND"
                                  << "Not saved: A scan list named 'Airband' is saved already: choose another name"
                                  << airband;
    QTest::newRow("no name") << airband << Range << "" << "Not saved: Type a name to save the list under" << airband;
    QTest::newRow("a name the file cannot hold")
        << airband << Range << "[x]" << "Not saved: A scan list's name cannot hold [, ] or control characters: '[x]'"
        << airband;
    QTest::newRow("a list that names nothing")
        << airband << "Marine" << "Sea" << "Not saved: No scan list and no bookmark tag is named 'Marine'" << airband;
    const QByteArray unreadable = "[Airband]\nrange 118-137:25k:AM\nfrequency 121.5\n";
    QTest::newRow("lines the file cannot read are not lost")
        << unreadable << Range << "Local"
        << QStringLiteral("Not saved: mend the scan lists' file first; %1:\nline 3: 'frequency 121.5' is no source: "
                          "bookmarks, tag NAME, filter TEXT, memory or range START-STOP:STEP[:MODE]")
               .arg(configFile(QStringLiteral("scan-lists.txt")))
        << unreadable;
}

void tst_ScanPanel::savesTheListUnderAName()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, list);
    QFETCH(QString, name);
    QFETCH(QString, said);
    QFETCH(QByteArray, after);

    const QString path = configFile(QStringLiteral("scan-lists.txt"));
    {
        QFile lists(path);
        QVERIFY(lists.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lists.write(file);
    }
    RadioAndWindow connected;
    QWidget* panel = openPanel(*connected.window);
    QVERIFY(panel);
    control<QComboBox>(panel, "cbScanList")->setCurrentText(list);
    auto* edit = control<QLineEdit>(panel, "edScanListName");
    edit->setText(name);
    // Enter in the name saves, as the button does.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(control<QLabel>(panel, "lblScanState")->text(), said);
    QCOMPARE(fileText(path), after);
    if (after != file) {
        auto* box = control<QComboBox>(panel, "cbScanList");
        QVERIFY(box->findText(name.trimmed()) >= 0);
        QCOMPARE(box->currentText(), name.trimmed());
        QCOMPARE(connected.window->Scan()->chosenList(), name.trimmed());
        QVERIFY(edit->text().isEmpty());
    }
    connected.window->close();
}

QTEST_MAIN(tst_ScanPanel)
#include "tst_ScanPanel.moc"

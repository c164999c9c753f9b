// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window, connected to the virtual receiver, in its large and small views (hearing
// its speaker on a private sound server, where one starts, so that the level meter and squelch
// light show), of the CI-V monitor beside it, of the scan panel, of the About box, of a message box
// and of the web page's password dialog. They are saved where
// VEXAR_SCREENSHOT_DIR says (scripts/screenshots.sh sets it), otherwise in the test's runtime
// folder, with VEXAR_SCREENSHOT_SUFFIX after each name. VEXAR_SCREENSHOT_PALETTE=dark shows them
// in a dark palette. On an X display with a window manager the pictures hold the frame it draws.

#include "about/TfrmAbout.h"
#include "bookmarks/BookmarkList.h"
#include "listening/ListeningHistory.h"
#include "monitor/TfrmMonitor.h"
#include "monitor/TrafficModel.h"
#include "platform/application/MessageBoxes.h"
#include "platform/widgets/DotMatrixDisplay.h"
#include "scan/Scanner.h"
#include "audio/AudioChannel.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tests/fixtures/ReceiverProbe.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tools/virtual-r7000/SpeakerOutput.h"
#include "web/window/TfrmWebPassword.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace {

bool darkPalette()
{
    return qEnvironmentVariable("VEXAR_SCREENSHOT_PALETTE") == QLatin1String("dark");
}

// A dark palette as desktops set one for Qt programs.
void useDarkPalette()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 58));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::ToolTipBase, QColor(55, 55, 58));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    QApplication::setPalette(dark);
}

} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void window();
    void aboutAndMessageBoxes();
    void webPasswordDialog();
    void bookmarksAndListeningLog();

private:
    // The window hears the virtual receiver's speaker, a signal on the air, when a private sound
    // server runs: its meter and squelch light are then lit.
    void hearTheRadio(TfrmReceiver& window);

    std::unique_ptr<PrivatePulseAudio> m_pulse;
    std::unique_ptr<SpeakerOutput> m_speaker;

    // Waits for the window to be drawn, saves its picture and returns what was saved.
    static QImage save(QWidget& window, const QString& name);
};

void TestScreenshots::initTestCase()
{
    if (darkPalette())
        useDarkPalette();
    // Made before anything asks Qt for a sound device; without it the pictures show no meter.
    m_pulse = std::make_unique<PrivatePulseAudio>();
    if (!m_pulse->isRunning())
        return;
    m_speaker = std::make_unique<SpeakerOutput>([] { return true; });
    if (!m_speaker->start(QLatin1String(PrivatePulseAudio::SinkName)))
        m_speaker.reset();
}

void TestScreenshots::hearTheRadio(TfrmReceiver& window)
{
    if (!m_speaker)
        return;
    auto* inputs = window.findChild<QMenu*>(QStringLiteral("mnuAudioInput"));
    QVERIFY(inputs);
    emit inputs->aboutToShow();
    for (QAction* input : inputs->actions()) {
        if (input->text() == QLatin1String(PrivatePulseAudio::SourceDescription))
            input->trigger();
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.Audio()->isSquelchOpen(), 20000);
    // The meter is told of the level every few blocks.
    QTest::qWait(2 * AudioChannel::LevelReportMs);
}

QImage TestScreenshots::save(QWidget& window, const QString& name)
{
    QString folder = qEnvironmentVariable("VEXAR_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + qEnvironmentVariable("VEXAR_SCREENSHOT_SUFFIX") + ".png");
    window.raise();
    window.activateWindow();
    QTest::qWait(500); // the window manager's frame and the last paint
    QApplication::processEvents();

    // Where a window manager draws a frame, the picture is taken from the screen, frame and all.
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    const QRect frame = window.frameGeometry();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !import.isEmpty() && frame != window.geometry()) {
        const qreal scale = window.devicePixelRatioF();
        const QRect pixels(frame.topLeft() * scale, frame.size() * scale);
        QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                   QStringLiteral("%1x%2+%3+%4")
                                       .arg(pixels.width())
                                       .arg(pixels.height())
                                       .arg(pixels.x())
                                       .arg(pixels.y()),
                                   QStringLiteral("+repage"), path});
    } else {
        window.grab().save(path);
    }
    return QImage(path);
}

void TestScreenshots::window()
{
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar/HKEY_CURRENT_USER.reg"));
    VirtualRadio line;
    if (!line.isValid())
        QSKIP("no pseudo-terminal");
    line.radio.tune(145'500'000);
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    auto* ports = probe.control<QComboBox>("comboPort");
    ports->setCurrentIndex(ports->findText(line.portName()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    probe.control<QAbstractButton>("swOpen")->click();
    QVERIFY(probe.FOpen());
    QTRY_COMPARE(probe.display(), QStringLiteral("0145.500.0"));
    probe.control<QAction>("mnuHints")->trigger();
    hearTheRadio(window);

    const QImage large = save(window, QStringLiteral("vexar-large"));
    QVERIFY(large.width() >= 537 * window.devicePixelRatioF());
    // The display's lit dots are lime.
    const QWidget* display = probe.control<DotMatrixDisplay>("ledOpFreq");
    const QPoint offset = (window.geometry().topLeft() - window.frameGeometry().topLeft()) * window.devicePixelRatioF();
    const QRect area(offset + display->mapTo(&window, QPoint(0, 0)) * window.devicePixelRatioF(),
                     display->size() * window.devicePixelRatioF());
    bool lime = false;
    for (int y = area.top(); y <= area.bottom() && !lime; ++y)
        for (int x = area.left(); x <= area.right() && !lime; ++x)
            lime = large.pixelColor(x, y) == QColor(0, 255, 0);
    QVERIFY(lime);

    // The monitor beside it, with the radio tuned at its front panel meanwhile.
    probe.control<QAction>("mnuMonitor")->trigger();
    auto* monitor = window.findChild<TfrmMonitor*>(QStringLiteral("frmMonitor"));
    QVERIFY(monitor);
    // Above the window, which opens at its designed place.
    monitor->resize(760, 280);
    monitor->move(20, 20);
    probe.control<QAbstractButton>("swOpen")->click();
    probe.control<QAbstractButton>("swOpen")->click();
    QVERIFY(probe.FOpen());
    line.radio.tune(146'520'000);
    QTRY_COMPARE(probe.display(), QStringLiteral("0146.520.0"));
    QTRY_VERIFY(monitor->model()->rowCount() > 10);
    save(*monitor, QStringLiteral("vexar-monitor"));
    monitor->close();

    // The memory window after reading the radio's channels, two of them filled at its panel.
    line.radio.memory().store(1, {145'500'000, virtualr7000::Mode::FMN});
    line.radio.memory().store(2, {433'920'000, virtualr7000::Mode::AM});
    probe.control<QAction>("mnuMemories")->trigger();
    auto* memories = window.findChild<QWidget*>(QStringLiteral("frmMemories"));
    QVERIFY(memories);
    memories->resize(620, 480);
    memories->move(20, 20);
    memories->findChild<QAbstractButton*>(QStringLiteral("btnReadMemories"))->click();
    auto* report = memories->findChild<QLabel*>(QStringLiteral("lblMemoryReport"));
    QTRY_VERIFY_WITH_TIMEOUT(report && !report->text().isEmpty(), 120000);
    save(*memories, QStringLiteral("vexar-memories"));
    memories->close();

    probe.control<QAbstractButton>("btnSmall")->click();
    QApplication::processEvents();
    const QImage small = save(window, QStringLiteral("vexar-small"));
    QVERIFY(small.height() < large.height());

    // The scan panel in a sweep: the air falls silent, so that no channel stops it.
    if (m_speaker) {
        m_speaker->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!window.Audio()->isSquelchOpen(), 20000);
    }
    probe.control<QAction>("mnuScan")->trigger();
    auto* scan = window.findChild<QWidget*>(QStringLiteral("frmScan"));
    QVERIFY(scan);
    scan->findChild<QComboBox*>(QStringLiteral("cbScanList"))->setCurrentText(QStringLiteral("145.0-145.5:12.5k:FMN"));
    scan->findChild<QPushButton*>(QStringLiteral("btnScanStart"))->click();
    if (m_speaker)
        QTRY_VERIFY_WITH_TIMEOUT(window.Scan()->channelsTuned() > 3, 20000);
    save(*scan, QStringLiteral("vexar-scan"));
    scan->findChild<QPushButton*>(QStringLiteral("btnScanStop"))->click();
    scan->close();
    QVERIFY(recorder.errors.isEmpty());
}

// The receiver on a bookmarked frequency with the bookmarks docked beside it, and the listening
// log window with a few rests, some with their recordings.
void TestScreenshots::bookmarksAndListeningLog()
{
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar/HKEY_CURRENT_USER.reg"));
    QFile::remove(BookmarkFile::defaultPath());
    QFile::remove(ListeningHistory::defaultPath());
    VirtualRadio line;
    if (!line.isValid())
        QSKIP("no pseudo-terminal");
    line.radio.tune(162'550'000);
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    auto* bookmarks = window.findChild<BookmarkList*>();
    const QList<Bookmark> listed{
        {QStringLiteral("Tower"), 118'100'000, rmAM, {QStringLiteral("Airband")}, QStringLiteral("Runway 27")},
        {QStringLiteral("Approach"), 119'450'000, rmAM, {QStringLiteral("Airband")}, {}},
        {QStringLiteral("Calling"), 145'500'000, rmFMN, {QStringLiteral("Amateur")}, {}},
        {QStringLiteral("Marine 16"), 156'800'000, rmFMN, {QStringLiteral("Marine")}, QStringLiteral("Distress")},
        {QStringLiteral("Weather 1"), 162'550'000, rmFMN, {QStringLiteral("Weather")}, {}},
        {QStringLiteral("NOAA 19"), 137'100'000, rmFMW, {QStringLiteral("Satellite")}, {}},
    };
    bookmarks->addAll(listed);
    auto* ports = probe.control<QComboBox>("comboPort");
    ports->setCurrentIndex(ports->findText(line.portName()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    probe.control<QAbstractButton>("swOpen")->click();
    QVERIFY(probe.FOpen());
    QTRY_COMPARE(probe.control<QLabel>("lblBookmark")->text(), QStringLiteral("Weather 1"));
    auto* dock = probe.control<QDockWidget>("dwBookmarks");
    probe.control<QAction>("mnuBookmarks")->trigger();
    dock->setFloating(false);
    QTRY_VERIFY(window.width() > 537);
    QApplication::processEvents();
    save(window, QStringLiteral("vexar-bookmarks"));

    auto* history = window.findChild<ListeningHistory*>();
    const QDateTime start(QDate(2025, 3, 1), QTime(14, 2));
    const QString recordings = QStringLiteral("/home/listener/Music/Vexar Recordings/");
    history->append({start, 118'100'000, rmAM, 42'000, QStringLiteral("Tower"),
                     {recordings + QStringLiteral("20250301-140203_118100000_AM.flac")}});
    history->append({start.addSecs(60), 156'800'000, rmFMN, 3'100, QStringLiteral("Marine 16"), {}});
    history->append({start.addSecs(65), 145'525'000, rmFMN, 12'400, {},
                     {recordings + QStringLiteral("20250301-140306_145525000_FMN.flac")}});
    history->append({start.addSecs(120), 118'100'000, rmAM, 95'000, QStringLiteral("Tower"),
                     {recordings + QStringLiteral("20250301-140201_118100000_AM.flac"),
                      recordings + QStringLiteral("20250301-140248_118100000_AM.flac")}});
    history->append({start.addSecs(300), 162'550'000, rmFMN, 240'000, QStringLiteral("Weather 1"), {}});
    probe.control<QAction>("mnuListeningLog")->trigger();
    auto* log = window.findChild<QWidget*>(QStringLiteral("frmListeningLog"));
    QVERIFY(QTest::qWaitForWindowExposed(log));
    save(*log, QStringLiteral("vexar-listening-log"));
    QVERIFY(recorder.errors.isEmpty());
}

void TestScreenshots::aboutAndMessageBoxes()
{
    TfrmAbout about(nullptr);
    about.ShowVersion();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    save(about, QStringLiteral("vexar-about"));
    about.close();

    const auto box = makeMessageBox(
        QMessageBox::Information, QStringLiteral("No serial port found"),
        QStringLiteral("Vexar lists the machine's serial devices when it starts. Plug in the radio's interface "
                       "and start Vexar again, or enter the device by hand in the port map, "
                       "/home/operator/.config/vexar/HKEY_LOCAL_MACHINE.reg (see \"Adding a port by hand\" in "
                       "the README)."),
        nullptr);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    save(*box, QStringLiteral("vexar-message"));
}

// The password for the web page, typed twice and masked.
void TestScreenshots::webPasswordDialog()
{
    TfrmWebPassword dialog(false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("edWebPassword")), QStringLiteral("sofa and shack"));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("edWebPasswordAgain")), QStringLiteral("sofa and"));
    QApplication::processEvents();
    save(dialog, QStringLiteral("vexar-web-password"));
}

QTEST_MAIN(TestScreenshots)
#include "tst_Screenshots.moc"

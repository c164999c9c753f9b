// SPDX-License-Identifier: GPL-3.0-or-later
// The windows at twice the scale on a screen of 1000 pixels, as a window manager frames them: the
// receiver window whole on the screen, status bar included, wherever it was left at the single
// scale; the memory channels, the monitor and the listening log no larger than the screen and
// on it.

#include "platform/registry/Registry.h"
#include "tests/fixtures/DecoratedDisplay.h"
#include "tests/fixtures/ReceiverProbe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

namespace {

constexpr int FramingMs = 15'000; // the window manager on a busy machine

void rememberPlace(QPoint place)
{
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
    Registry registry(RootKey::CurrentUser);
    registry.openKey(QStringLiteral("\\SOFTWARE\\Vexar\\Window"), true);
    registry.writeInteger(QStringLiteral("Left"), place.x());
    registry.writeInteger(QStringLiteral("Top"), place.y());
    registry.closeKey();
}

bool framed(QWidget& window)
{
    return QTest::qWaitForWindowExposed(&window, FramingMs)
        && QTest::qWaitFor([&window] { return window.frameGeometry().height() > window.height(); }, FramingMs);
}

QString placeText(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect screen = window.screen()->availableGeometry();
    return QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(screen.width())
        .arg(screen.height());
}

} // namespace

class TestScaledWindowPlace : public QObject
{
    Q_OBJECT

public:
    explicit TestScaledWindowPlace(const DecoratedDisplay& display)
        : m_display(display)
    {
    }

private slots:
    void initTestCase();
    void place_data();
    void place();
    void toolWindowsOnTheScreen_data();
    void toolWindowsOnTheScreen();

private:
    const DecoratedDisplay& m_display;
};

void TestScaledWindowPlace::initTestCase()
{
    if (!m_display.isValid())
        QSKIP(qPrintable(QStringLiteral("no decorated display: ") + m_display.error()));
    // The display's 1600 x 1000 pixels, at twice the scale.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 500));
}

void TestScaledWindowPlace::place_data()
{
    QTest::addColumn<QPoint>("remembered");
    QTest::addColumn<int>("left");
    QTest::newRow("first run: the designed place, moved up onto the screen") << QPoint(-1, -1) << 100;
    QTest::newRow("kept at the single scale, two thirds off now") << QPoint(1300, 300) << 100;
    QTest::newRow("corner on the screen, title bar past its edge") << QPoint(500, 40) << 100;
    QTest::newRow("title bar on the screen, status bar below its foot") << QPoint(40, 400) << 40;
    QTest::newRow("whole on the screen: where it was left") << QPoint(40, 60) << 40;
}

void TestScaledWindowPlace::place()
{
    QFETCH(QPoint, remembered);
    QFETCH(int, left);
    if (remembered == QPoint(-1, -1))
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
    else
        rememberPlace(remembered);
    TfrmReceiver window;
    window.show();
    QVERIFY(framed(window));
    const QRect screen = window.screen()->availableGeometry();
    QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(window.frameGeometry()), qPrintable(placeText(window)), FramingMs);
    QCOMPARE(window.frameGeometry().left(), left);
    if (remembered == QPoint(40, 60))
        QCOMPARE(window.frameGeometry().topLeft(), remembered);
    // The status bar's last panel, at the window's foot, is on the screen.
    auto* status = window.findChild<QWidget*>(QStringLiteral("sbReceiverPanel3"));
    QVERIFY(status);
    const QRect panel(status->mapToGlobal(QPoint()), status->size());
    QVERIFY2(screen.contains(panel), qPrintable(placeText(window)));
}

void TestScaledWindowPlace::toolWindowsOnTheScreen_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::newRow("memory channels") << "mnuMemories" << "frmMemories";
    QTest::newRow("CI-V monitor") << "mnuMonitor" << "frmMonitor";
    QTest::newRow("listening log") << "mnuListeningLog" << "frmListeningLog";
}

// Each opens whole on the screen, however tall its designed size, over the receiver window.
void TestScaledWindowPlace::toolWindowsOnTheScreen()
{
    QFETCH(QString, action);
    QFETCH(QString, window);
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
    TfrmReceiver receiver;
    ReceiverProbe probe(receiver);
    receiver.show();
    QVERIFY(framed(receiver));
    probe.control<QAction>(qPrintable(action))->trigger();
    auto* opened = receiver.findChild<QWidget*>(window);
    QVERIFY(opened);
    QVERIFY(framed(*opened));
    const QRect screen = opened->screen()->availableGeometry();
    QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(opened->frameGeometry()), qPrintable(placeText(*opened)), FramingMs);
    QVERIFY(opened->frameGeometry().intersects(receiver.frameGeometry()));
    opened->close();
}

int main(int argc, char* argv[])
{
    // The display and the scale must be there before the application object takes them.
    const DecoratedDisplay display(QSize(1600, 1000));
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestScaledWindowPlace test(display);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ScaledWindowPlace.moc"

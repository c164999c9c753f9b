// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window opens after the screen's scale changed: at twice the scale, a place kept from
// the single scale may leave the title bar off the screen, and is then not used.

#include "platform/registry/Registry.h"
#include "tests/fixtures/DecoratedDisplay.h"
#include "tests/fixtures/ReceiverProbe.h"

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

private:
    const DecoratedDisplay& m_display;
};

void TestScaledWindowPlace::initTestCase()
{
    if (!m_display.isValid())
        QSKIP(qPrintable(QStringLiteral("no decorated display: ") + m_display.error()));
    // The display's 1280 x 1024 pixels, at twice the scale.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(640, 512));
}

void TestScaledWindowPlace::place_data()
{
    QTest::addColumn<QPoint>("remembered");
    QTest::addColumn<QPoint>("opened");
    QTest::newRow("kept at the single scale, two thirds off now: the designed place")
        << QPoint(900, 300) << QPoint(100, 332);
    QTest::newRow("corner on the screen, title bar past its edge: the designed place")
        << QPoint(300, 40) << QPoint(100, 332);
    QTest::newRow("whole title bar on the screen: where it was left") << QPoint(40, 60) << QPoint(40, 60);
}

void TestScaledWindowPlace::place()
{
    QFETCH(QPoint, remembered);
    QFETCH(QPoint, opened);
    rememberPlace(remembered);
    TfrmReceiver window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, FramingMs));
    QVERIFY(QTest::qWaitFor([&window] { return window.frameGeometry().height() > window.height(); }, FramingMs));
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), opened, FramingMs);
    const QRect titleBar(window.frameGeometry().topLeft(), QSize(window.width(), 20));
    QVERIFY(window.screen()->availableGeometry().contains(titleBar));
}

int main(int argc, char* argv[])
{
    // The display and the scale must be there before the application object takes them.
    const DecoratedDisplay display;
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestScaledWindowPlace test(display);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ScaledWindowPlace.moc"

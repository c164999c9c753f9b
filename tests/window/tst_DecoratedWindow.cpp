// SPDX-License-Identifier: GPL-3.0-or-later
// The views, the buttons and the place of the window as a window manager frames it: a real title
// bar under twm on a virtual X display.

#include "platform/registry/Registry.h"
#include "tests/fixtures/DecoratedDisplay.h"
#include "tests/fixtures/ReceiverProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Checks the receiver window's heights, position and title bar buttons with a real frame around
// it. main starts the display and passes it to the test object, and initTestCase skips everything
// if it is not valid. init deletes the settings folder, after which a case may plant a settings
// file, but only before it builds its window. The window manager answers in its own time, so
// showFramed waits for the frame, and sizes and places are polled with FramingMs as the limit.
constexpr int FramingMs = 15'000; // the window manager on a busy machine

void writeCurrentUser(const QByteArray& body)
{
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/HKEY_CURRENT_USER.reg"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("REGEDIT4\r\n\r\n" + body);
}

// The two views differ in the last digit of "Bigerizer" alone: seven zeros are written and 1 or 0
// completes the eight digits of the dword.
QByteArray storedView(bool large)
{
    return QByteArray("[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\r\n\"Port\"=dword:00000000\r\n"
                      "\"Rate\"=dword:00000001\r\n\"Parity\"=dword:00000000\r\n\"DataBits\"=dword:00000001\r\n"
                      "\"StopBits\"=dword:00000000\r\n\"RadioAddr\"=dword:00000002\r\n"
                      "\"LastRecFreq\"=dword:08a48640\r\n\"Bigerizer\"=dword:0000000")
        + (large ? "1" : "0") + "\r\n\"swGHZ\"=dword:00000000\r\n\r\n";
}

// Title bar and borders together: the outer height less the inner one. It is 0 until the window
// manager has framed the window, which is what showFramed waits on.
int frameHeight(const QWidget& window)
{
    return window.frameGeometry().height() - window.geometry().height();
}

} // namespace

class TestDecoratedWindow : public QObject
{
    Q_OBJECT

public:
    explicit TestDecoratedWindow(const DecoratedDisplay& display)
        : m_display(display)
    {
    }

private slots:
    void initTestCase();
    void init();
    void restoredViewFitsItsPanels_data();
    void restoredViewFitsItsPanels();
    void noMaximiseButton();
    void firstRunAtTheDesignedPlace();
    void placeIsRemembered();

private:
    // Shows the window and waits until the window manager has framed it.
    static bool showFramed(QWidget& window);

    // Not owned: the display must outlive the test object, as it does in main.
    const DecoratedDisplay& m_display;
};

void TestDecoratedWindow::initTestCase()
{
    if (!m_display.isValid())
        QSKIP(qPrintable(QStringLiteral("no decorated display: ") + m_display.error()));
}

void TestDecoratedWindow::init()
{
    // Runs before each data row too, so a view stored by one row cannot reach the next.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
}

bool TestDecoratedWindow::showFramed(QWidget& window)
{
    window.show();
    // Exposure comes first and the frame after it. Each wait has its own limit, so a failure may
    // take twice FramingMs.
    return QTest::qWaitForWindowExposed(&window, FramingMs)
        && QTest::qWaitFor([&window] { return frameHeight(window) > 0; }, FramingMs);
}

void TestDecoratedWindow::restoredViewFitsItsPanels_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large view") << true;
    QTest::newRow("small view") << false;
}

void TestDecoratedWindow::restoredViewFitsItsPanels()
{
    QFETCH(bool, large);
    writeCurrentUser(storedView(large));
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QVERIFY(showFramed(window));
    // The frame, the menu bar and the panels shown: no empty band under the status bar,
    // whatever the window manager's frame measures.
    const auto fitted = [&](bool largeView) {
        // For example, with a frame of 24 and a menu bar of 22 pixels, the large view is 24 + 22 +
        // 110 + 145 = 301 high and the small one 191. Each poll measures the frame and menu bar
        // anew.
        return frameHeight(window) + probe.control<QWidget>("mnu")->height() + (largeView ? 110 : 0) + 145;
    };
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().height(), fitted(large), FramingMs);
    auto* bottom = probe.control<QWidget>("pnlBottom");
    // QRect::bottom() is the last row inside the rectangle, so a panel flush with the end of a
    // 300-pixel area gives 299.
    QCOMPARE(bottom->geometry().bottom(), probe.control<QWidget>("clientArea")->height() - 1);

    // The same height as the view's button gives, the other view's button and back.
    probe.control<QAbstractButton>(large ? "btnSmall" : "btnLarge")->click();
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().height(), fitted(!large), FramingMs);
    probe.control<QAbstractButton>(large ? "btnLarge" : "btnSmall")->click();
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().height(), fitted(large), FramingMs);
    QCOMPARE(bottom->geometry().bottom(), probe.control<QWidget>("clientArea")->height() - 1);
}

void TestDecoratedWindow::noMaximiseButton()
{
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (xprop.isEmpty())
        QSKIP("xprop is not installed (Debian package x11-utils)");
    TfrmReceiver window;
    QVERIFY(showFramed(window));
    // What the window asks of the window manager: flags, functions, decorations (Motif hints).
    QProcess ask;
    ask.start(xprop, {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_MOTIF_WM_HINTS")});
    QVERIFY(ask.waitForFinished(FramingMs));
    // Keeps what follows the first "=". If the property is not set, xprop prints no "=", the
    // answer is empty and the field count below fails.
    const QString answer = QString::fromLatin1(ask.readAllStandardOutput()).section(QLatin1Char('='), 1);
    const QStringList fields = answer.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QVERIFY2(fields.size() >= 3, qPrintable(answer));
    bool numbers = true;
    // Base 0 goes by the prefix, so the hexadecimal form that xprop prints is read as well as a
    // decimal one.
    const uint functions = fields.at(1).trimmed().toUInt(&numbers, 0);
    const uint decorations = fields.at(2).trimmed().toUInt(&numbers, 0);
    QVERIFY2(numbers, qPrintable(answer));
    // Functions and decorations number their bits separately, so maximise is 0x10 in one and 0x40
    // in the other. Decorations of 0x3e would pass the checks below, and 0x7e would not.
    constexpr uint MaximiseFunction = 0x10;
    constexpr uint MaximiseDecoration = 0x40;
    constexpr uint MinimiseDecoration = 0x20;
    QVERIFY2(!(functions & MaximiseFunction), qPrintable(answer));
    QVERIFY2(!(decorations & MaximiseDecoration), qPrintable(answer));
    // Shows that the title bar buttons were not simply all given up, which would also satisfy the
    // check before.
    QVERIFY2(decorations & MinimiseDecoration, qPrintable(answer));
}

void TestDecoratedWindow::firstRunAtTheDesignedPlace()
{
    TfrmReceiver window;
    QVERIFY(showFramed(window));
    // With the settings folder gone there is no stored place. The point is the corner of the
    // frame, not of the contents.
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), QPoint(100, 332), FramingMs);
}

void TestDecoratedWindow::placeIsRemembered()
{
    {
        TfrmReceiver window;
        QVERIFY(showFramed(window));
        window.move(412, 97);
        // Waits until the move has taken effect, so that the window closes at the place it is
        // expected to store.
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), QPoint(412, 97), FramingMs);
        QVERIFY(window.close());
    }
    // Reads the stored values directly, so a failure to write them can be told from a failure to
    // restore them below.
    Registry stored(RootKey::CurrentUser);
    QVERIFY(stored.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Vexar\\Window")));
    QCOMPARE(stored.readInteger(QStringLiteral("Left")), 412);
    QCOMPARE(stored.readInteger(QStringLiteral("Top")), 97);

    TfrmReceiver window;
    QVERIFY(showFramed(window));
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), QPoint(412, 97), FramingMs);
}

// Written out because QTEST_MAIN would construct the test class without arguments, and this one
// needs the display. The locals go in reverse order, so the application object is gone before the
// display is.
int main(int argc, char* argv[])
{
    // The display must be there before the application object connects to it.
    const DecoratedDisplay display;
    QApplication application(argc, argv);
    TestDecoratedWindow test(display);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DecoratedWindow.moc"

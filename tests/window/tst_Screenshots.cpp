// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window, connected to the virtual receiver, in its large and small views.
// They are saved where VEXAR_SCREENSHOT_DIR says (scripts/screenshots.sh sets it), otherwise in
// the test's runtime folder.

#include "platform/widgets/DotMatrixDisplay.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/ReceiverProbe.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTest>

class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void largeAndSmallViews();

private:
    static QString save(QWidget& window, const QString& name);
};

QString TestScreenshots::save(QWidget& window, const QString& name)
{
    QString folder = qEnvironmentVariable("VEXAR_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    window.grab().save(path);
    return path;
}

void TestScreenshots::largeAndSmallViews()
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

    const QImage large(save(window, QStringLiteral("vexar-large.png")));
    QCOMPARE(large.width(), 537);
    // The display's lit dots are lime.
    const QWidget* display = probe.control<DotMatrixDisplay>("ledOpFreq");
    const QRect area(display->mapTo(&window, QPoint(0, 0)), display->size());
    bool lime = false;
    for (int y = area.top(); y <= area.bottom() && !lime; ++y)
        for (int x = area.left(); x <= area.right() && !lime; ++x)
            lime = large.pixelColor(x, y) == QColor(0, 255, 0);
    QVERIFY(lime);

    probe.control<QAbstractButton>("btnSmall")->click();
    QApplication::processEvents();
    const QImage small(save(window, QStringLiteral("vexar-small.png")));
    QVERIFY(small.height() < large.height());
    QVERIFY(recorder.errors.isEmpty());
}

QTEST_MAIN(TestScreenshots)
#include "tst_Screenshots.moc"

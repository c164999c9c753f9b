// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window, connected to the virtual receiver, in its large and small views.
// They are saved where VEXAR_SCREENSHOT_DIR says (scripts/screenshots.sh sets it), otherwise in
// the test's runtime folder.

#include "bookmarks/BookmarkList.h"
#include "listening/ListeningHistory.h"
#include "platform/widgets/DotMatrixDisplay.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/ReceiverProbe.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QTest>

class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void largeAndSmallViews();
    void bookmarksAndListeningLog();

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

// The receiver on a bookmarked frequency with the bookmarks docked beside it, and the listening
// log window with a few rests.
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
    save(window, QStringLiteral("vexar-bookmarks.png"));

    auto* history = window.findChild<ListeningHistory*>();
    const QDateTime start(QDate(2025, 3, 1), QTime(14, 2));
    history->append({start, 118'100'000, rmAM, 42'000, QStringLiteral("Tower")});
    history->append({start.addSecs(60), 156'800'000, rmFMN, 3'100, QStringLiteral("Marine 16")});
    history->append({start.addSecs(65), 145'525'000, rmFMN, 12'400, {}});
    history->append({start.addSecs(120), 118'100'000, rmAM, 95'000, QStringLiteral("Tower")});
    history->append({start.addSecs(300), 162'550'000, rmFMN, 240'000, QStringLiteral("Weather 1")});
    probe.control<QAction>("mnuListeningLog")->trigger();
    auto* log = window.findChild<QWidget*>(QStringLiteral("frmListeningLog"));
    QVERIFY(QTest::qWaitForWindowExposed(log));
    save(*log, QStringLiteral("vexar-listening-log.png"));
    QVERIFY(recorder.errors.isEmpty());
}

QTEST_MAIN(TestScreenshots)
#include "tst_Screenshots.moc"

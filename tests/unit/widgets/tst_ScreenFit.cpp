// SPDX-License-Identifier: GPL-3.0-or-later
// A window's frame kept whole on one screen's usable area: moved the least, shrunk where it is
// larger, never below its least size, and its corner on the screen when it cannot shrink enough.

#include "platform/widgets/ScreenFit.h"

#include <QTest>

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void fitted_data();
    void fitted();
};

void TestScreenFit::fitted_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QRect>("fitted");

    // 1600 x 1000 pixels at twice the scale, and 1280 x 1024 with a panel along its top.
    const QList<QRect> scaled{QRect(0, 0, 800, 500)};
    const QList<QRect> paneled{QRect(0, 24, 1280, 1000)};
    const QList<QRect> two{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    QTest::newRow("whole already: unmoved") << paneled << QRect(100, 332, 545, 330) << QSize(545, 330)
                                            << QRect(100, 332, 545, 330);
    QTest::newRow("status bar below the foot: moved up")
        << scaled << QRect(100, 332, 545, 330) << QSize(545, 330) << QRect(100, 170, 545, 330);
    QTest::newRow("taller than the screen: as tall as it") << scaled << QRect(80, 40, 650, 590) << QSize(300, 200)
                                                           << QRect(80, 0, 650, 500);
    QTest::newRow("cannot shrink enough: corner on the screen")
        << scaled << QRect(80, 40, 650, 590) << QSize(650, 560) << QRect(80, 0, 650, 560);
    QTest::newRow("past the right edge: moved left")
        << paneled << QRect(1000, 300, 545, 330) << QSize(545, 330) << QRect(735, 300, 545, 330);
    QTest::newRow("under the top panel: moved down")
        << paneled << QRect(100, 0, 545, 330) << QSize(545, 330) << QRect(100, 24, 545, 330);
    QTest::newRow("mostly on the second screen: kept on it")
        << two << QRect(1200, 900, 545, 330) << QSize(545, 330) << QRect(1280, 750, 545, 330);
    QTest::newRow("on no screen: onto the first")
        << two << QRect(5000, 300, 545, 330) << QSize(545, 330) << QRect(735, 300, 545, 330);
    QTest::newRow("no screen: as it is") << QList<QRect>{} << QRect(10, 10, 50, 50) << QSize() << QRect(10, 10, 50, 50);
}

void TestScreenFit::fitted()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, frame);
    QFETCH(QSize, least);
    QFETCH(QRect, fitted);
    QCOMPARE(fittedFrame(frame, least, screens), fitted);
}

QTEST_GUILESS_MAIN(TestScreenFit)
#include "tst_ScreenFit.moc"

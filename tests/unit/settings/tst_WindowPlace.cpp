// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WindowPlace.h"

#include <QRect>
#include <QTest>

// Checks where a window goes on a given set of screens, as a table of cases run against
// chooseWindowPlace. Each row gives the screens, the corner remembered from before, if there is
// one, and the corner expected back. The rows pin down one rule: the whole title bar must lie on
// the screens taken together, first for the remembered corner, then for the designed one, and
// otherwise the result is empty. The metatype declaration lets an optional point serve as a column
// type.
Q_DECLARE_METATYPE(std::optional<QPoint>)

class TestWindowPlace : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void TestWindowPlace::choice_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<std::optional<QPoint>>("remembered");
    QTest::addColumn<std::optional<QPoint>>("place");

    const QList<QRect> one{QRect(0, 0, 1024, 768)};
    const QList<QRect> two{QRect(0, 0, 1024, 768), QRect(1024, 0, 1920, 1080)};
    const QList<QRect> small{QRect(0, 0, 640, 300)};
    // 1920 x 1080 pixels at twice the scale, its panel along the top taken off.
    const QList<QRect> scaled{QRect(0, 16, 960, 524)};
    const QPoint designed(100, 332);
    // Qt Test checks each value's type against its column, so an empty place is spelled
    // std::optional<QPoint>() and not std::nullopt.
    QTest::newRow("first run at the designed place") << one << std::optional<QPoint>() << std::optional(designed);
    QTest::newRow("remembered place on a screen")
        << one << std::optional(QPoint(400, 20)) << std::optional(QPoint(400, 20));
    // 484 + 540 = 1024, so the bar's last pixel is column 1023, the last one on the screen.
    QTest::newRow("title bar to the screen's right edge")
        << one << std::optional(QPoint(1024 - 540, 0)) << std::optional(QPoint(1024 - 540, 0));
    QTest::newRow("title bar one pixel past the right edge")
        << one << std::optional(QPoint(1024 - 539, 0)) << std::optional(designed);
    QTest::newRow("title bar across two screens")
        << two << std::optional(QPoint(800, 100)) << std::optional(QPoint(800, 100));
    // Rows 760 to 781 leave the first screen after row 767, although the second screen still
    // covers its share of them.
    QTest::newRow("title bar across the second screen's lower part, off the first")
        << two << std::optional(QPoint(800, 760)) << std::optional(designed);
    QTest::newRow("remembered place on the second screen")
        << two << std::optional(QPoint(2000, 500)) << std::optional(QPoint(2000, 500));
    QTest::newRow("second screen gone: back to the designed place")
        << one << std::optional(QPoint(2000, 500)) << std::optional(designed);
    QTest::newRow("corner just off the screen") << one << std::optional(QPoint(1024, 0)) << std::optional(designed);
    QTest::newRow("negative corner") << one << std::optional(QPoint(-5, 10)) << std::optional(designed);
    QTest::newRow("title bar above the screen") << one << std::optional(QPoint(10, -2)) << std::optional(designed);
    // 747 + 22 = 769, so one row of the bar falls below the screen.
    QTest::newRow("title bar below the screen's foot")
        << one << std::optional(QPoint(10, 768 - 21)) << std::optional(designed);
    // The bar would end at 700 + 540 = 1240 on a screen 960 wide.
    QTest::newRow("scaled screen: corner on it, two thirds of the window off it")
        << scaled << std::optional(QPoint(700, 300)) << std::optional(designed);
    QTest::newRow("scaled screen: remembered place still whole")
        << scaled << std::optional(QPoint(300, 200)) << std::optional(QPoint(300, 200));
    QTest::newRow("scaled screen: under its top panel")
        << scaled << std::optional(QPoint(300, 0)) << std::optional(designed);
    // The designed bar starts at row 332, and this screen ends at row 299.
    QTest::newRow("designed corner on no screen: the window manager decides")
        << small << std::optional<QPoint>() << std::optional<QPoint>();
    QTest::newRow("designed title bar off a narrow screen: the window manager decides")
        << QList<QRect>{QRect(0, 0, 600, 800)} << std::optional<QPoint>() << std::optional<QPoint>();
    QTest::newRow("remembered on a small screen")
        << small << std::optional(QPoint(10, 10)) << std::optional(QPoint(10, 10));
    QTest::newRow("no screen at all") << QList<QRect>{} << std::optional(QPoint(10, 10)) << std::optional<QPoint>();
}

void TestWindowPlace::choice()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(std::optional<QPoint>, remembered);
    QFETCH(std::optional<QPoint>, place);
    // The receiver window's width with its frame, and a title bar of 22 pixels.
    QCOMPARE(chooseWindowPlace(remembered, QPoint(100, 332), QSize(540, 22), screens), place);
}

QTEST_MAIN(TestWindowPlace)
#include "tst_WindowPlace.moc"

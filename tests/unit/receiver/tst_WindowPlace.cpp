// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver/WindowPlace.h"

#include <QRect>
#include <QTest>

// Checks chooseWindowPlace with a table of cases: a list of screens, a remembered corner that may
// be absent, and the place expected back. choice_data fills the rows and choice runs once for
// each, passing a callback that answers whether a corner lies on one of the row's screens. The
// metatype declaration lets the optional point serve as a column type.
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
    const QPoint designed(100, 332);
    // The cells are wrapped in std::optional because QtTest wants the exact type of the column; a
    // bare QPoint would not match.
    QTest::newRow("first run at the designed place") << one << std::optional<QPoint>() << std::optional(designed);
    QTest::newRow("remembered place on a screen")
        << one << std::optional(QPoint(400, 20)) << std::optional(QPoint(400, 20));
    QTest::newRow("remembered place on the second screen")
        << two << std::optional(QPoint(2000, 500)) << std::optional(QPoint(2000, 500));
    QTest::newRow("second screen gone: back to the designed place")
        << one << std::optional(QPoint(2000, 500)) << std::optional(designed);
    // QRect(0, 0, 1024, 768) covers x from 0 to 1023, so x = 1024 is the first column outside.
    QTest::newRow("corner just off the screen") << one << std::optional(QPoint(1024, 0)) << std::optional(designed);
    QTest::newRow("negative corner") << one << std::optional(QPoint(-5, 10)) << std::optional(designed);
    // The small screen covers y from 0 to 299 and the designed corner has y = 332, so neither
    // place is usable and the result is empty.
    QTest::newRow("designed corner on no screen: the window manager decides")
        << small << std::optional<QPoint>() << std::optional<QPoint>();
    QTest::newRow("remembered on a small screen")
        << small << std::optional(QPoint(10, 10)) << std::optional(QPoint(10, 10));
}

void TestWindowPlace::choice()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(std::optional<QPoint>, remembered);
    QFETCH(std::optional<QPoint>, place);
    const auto onScreen = [&screens](QPoint corner) {
        for (const QRect& screen : screens) {
            if (screen.contains(corner))
                return true;
        }
        return false;
    };
    QCOMPARE(chooseWindowPlace(remembered, QPoint(100, 332), onScreen), place);
}

QTEST_MAIN(TestWindowPlace)
#include "tst_WindowPlace.moc"

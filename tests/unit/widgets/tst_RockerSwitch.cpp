// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/RockerSwitch.h"

#include <QSignalSpy>
#include <QTest>

class TestRockerSwitch : public QObject
{
    Q_OBJECT

private slots:
    void clickTogglesThenReports_data();
    void clickTogglesThenReports();
    void settingFromCodeDoesNotClick_data();
    void settingFromCodeDoesNotClick();
    void looksDifferentOnAndOff();
    void standsOutOfItsWindow_data();
    void standsOutOfItsWindow();
};

void TestRockerSwitch::clickTogglesThenReports_data()
{
    QTest::addColumn<bool>("before");
    QTest::newRow("off to on") << false;
    QTest::newRow("on to off") << true;
}

void TestRockerSwitch::clickTogglesThenReports()
{
    QFETCH(bool, before);
    RockerSwitch rocker;
    rocker.setChecked(before);
    rocker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rocker));

    // The click handler reads the switch to decide what to do, so it must see the new position.
    QList<bool> seenByHandler;
    connect(&rocker, &RockerSwitch::clicked, &rocker, [&] { seenByHandler.append(rocker.isChecked()); });
    QSignalSpy clicks(&rocker, &RockerSwitch::clicked);

    QTest::mouseClick(&rocker, Qt::LeftButton, {}, rocker.rect().center());

    QCOMPARE(rocker.isChecked(), !before);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toBool(), !before);
    QCOMPARE(seenByHandler, QList<bool>{!before});
}

void TestRockerSwitch::settingFromCodeDoesNotClick_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::addColumn<int>("toggles");
    QTest::newRow("switched on") << false << true << 1;
    QTest::newRow("switched off") << true << false << 1;
    QTest::newRow("left on") << true << true << 0;
}

// Code that puts the switch back (a failed connection) must not run the click handler again.
void TestRockerSwitch::settingFromCodeDoesNotClick()
{
    QFETCH(bool, before);
    QFETCH(bool, after);
    QFETCH(int, toggles);
    RockerSwitch rocker;
    rocker.setChecked(before);
    QSignalSpy clicks(&rocker, &RockerSwitch::clicked);
    QSignalSpy toggled(&rocker, &RockerSwitch::toggled);

    rocker.setChecked(after);

    QCOMPARE(rocker.isChecked(), after);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(toggled.count(), toggles);
}

void TestRockerSwitch::looksDifferentOnAndOff()
{
    RockerSwitch rocker;
    rocker.resize(rocker.sizeHint());
    const QImage off = rocker.grab().toImage();
    rocker.setChecked(true);
    const QImage on = rocker.grab().toImage();
    QVERIFY(off != on);
}

void TestRockerSwitch::standsOutOfItsWindow_data()
{
    QTest::addColumn<QColor>("window");
    QTest::newRow("light palette") << QColor(239, 239, 239);
    QTest::newRow("dark palette") << QColor(45, 45, 48);
}

// The housing stands apart from the window, and the "O" from the rocker it is printed on.
void TestRockerSwitch::standsOutOfItsWindow()
{
    QFETCH(QColor, window);
    RockerSwitch rocker;
    QPalette palette = rocker.palette();
    palette.setColor(QPalette::Window, window);
    rocker.setPalette(palette);
    rocker.resize(rocker.sizeHint());
    const QImage image = rocker.grab().toImage();
    const auto lightness = [&](int x, int y) { return image.pixelColor(x, y).lightness(); };
    // Housing: the side band between the edge and the rocker, halfway down.
    const int housing = lightness(2, image.height() / 2);
    QVERIFY2(qAbs(housing - window.lightness()) >= 80, qPrintable(QString::number(housing)));
    // Off: the lower half stands out, its "O" ring around the middle of that half.
    const int middleX = image.width() / 2;
    int darkest = 255;
    int lightest = 0;
    for (int y = image.height() / 2; y < image.height() - 4; ++y) {
        darkest = qMin(darkest, lightness(middleX, y));
        lightest = qMax(lightest, lightness(middleX, y));
    }
    QVERIFY2(lightest - darkest >= 80, qPrintable(QStringLiteral("%1 to %2").arg(darkest).arg(lightest)));
}

QTEST_MAIN(TestRockerSwitch)
#include "tst_RockerSwitch.moc"

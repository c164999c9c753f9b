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

QTEST_MAIN(TestRockerSwitch)
#include "tst_RockerSwitch.moc"

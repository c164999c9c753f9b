// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ArrowPair.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/TabOrder.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// The controls Tab visits from the first, once round.
QList<QWidget*> tabRound(QWidget* first)
{
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{QApplication::focusWidget()};
    // The limit ends the walk if focus never comes back to the start; the list then holds 21
    // entries and fails the caller's comparison.
    for (int press = 0; press < 20; ++press) {
        // The key goes to whichever control has the focus now, so each press carries on from the
        // last stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == visited.first())
            break;
        visited.append(QApplication::focusWidget());
    }
    return visited;
}

} // namespace

// Checks the order chainTabStops gives, by pressing Tab in a real window and recording where the
// focus lands.
class TestTabOrder : public QObject
{
    Q_OBJECT

private slots:
    void followsTheGivenOrder();
    void radioGroupIsOneStopOnItsSelection_data();
    void radioGroupIsOneStopOnItsSelection();
};

void TestTabOrder::followsTheGivenOrder()
{
    QWidget window;
    // Made in another order than Tab is to take; the group's buttons come last, as a form's
    // items do.
    auto* last = new QLineEdit(&window);
    auto* arrows = new ArrowPair(&window);
    auto* group = new RadioGroup(&window);
    auto* first = new QLineEdit(&window);
    group->setItems({QStringLiteral("7"), QStringLiteral("8")});
    group->setItemIndex(1);
    chainTabStops({first, group, arrows, last});
    window.show();
    // Without an active window QApplication::focusWidget() is null, and tabRound would have
    // nothing to send keys to.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
    // Four chained controls give five stops: the group counts once, on its selected item 1, while
    // the arrow pair counts twice, up and then down.
    const QList<QWidget*> expected{first, items.at(1), arrows->findChild<QWidget*>(QStringLiteral("up")),
                                   arrows->findChild<QWidget*>(QStringLiteral("down")), last};
    QCOMPARE(tabRound(first), expected);
}

void TestTabOrder::radioGroupIsOneStopOnItsSelection_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("stop");
    QTest::newRow("the selected item, not the first") << 1 << 1;
    // With nothing selected the group must still be reachable, so Tab lands on item 0.
    QTest::newRow("the first while none is selected") << -1 << 0;
    QTest::newRow("the last") << 2 << 2;
}

void TestTabOrder::radioGroupIsOneStopOnItsSelection()
{
    QFETCH(int, index);
    QFETCH(int, stop);
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* group = new RadioGroup(&window);
    auto* after = new QLineEdit(&window);
    group->setItems({QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even")});
    group->setItemIndex(index);
    chainTabStops({before, group, after});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
    QCOMPARE(tabRound(before), (QList<QWidget*>{before, items.at(stop), after}));

    // The row without a selection ends here, as the part below starts from a selected item.
    if (index < 0)
        return;
    // The arrow keys move the selection within the group; Tab then stops on the new one.
    items.at(stop)->setFocus();
    // The last item moves up and the others down, so the move stays inside the group: stop 1 goes
    // to 2, and stop 2 goes to 1.
    QTest::keyClick(items.at(stop), stop == 2 ? Qt::Key_Up : Qt::Key_Down);
    const int moved = stop == 2 ? 1 : stop + 1;
    QCOMPARE(group->itemIndex(), moved);
    QCOMPARE(tabRound(before), (QList<QWidget*>{before, items.at(moved), after}));
}

QTEST_MAIN(TestTabOrder)
#include "tst_TabOrder.moc"

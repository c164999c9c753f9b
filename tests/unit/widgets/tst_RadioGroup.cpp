// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/RadioGroup.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Checks that a RadioGroup keeps its item index, its child radio buttons and its signals in step,
// whether a mouse click or code makes the change. The main test walks a table of start and target
// selections and compares the index, the buttons and the signal counts. The others cover a handler
// that writes back, the order in which items and index are set, replaced items and the column
// layout. Each test builds its own group, so only the constant item list is shared.
const QStringList Modes = {QStringLiteral("AM"), QStringLiteral("FMW"), QStringLiteral("FMN"), QStringLiteral("SSB")};

// The tests use a position in this list as the item index, so they depend on the children being in
// item order; itemsAreRadioButtonsInItemOrder checks that.
QList<QRadioButton*> buttonsOf(const RadioGroup& group)
{
    return group.findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// The buttons show the group's index: the one at the index checked, all others clear.
bool buttonsShow(const RadioGroup& group, int index)
{
    const QList<QRadioButton*> buttons = buttonsOf(group);
    // With index -1 no position matches, so every button must be clear. A group without buttons
    // passes for any index.
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked() != (i == index))
            return false;
    }
    return true;
}

} // namespace

class TestRadioGroup : public QObject
{
    Q_OBJECT

private slots:
    void clicksOnlyWhenTheSelectionChanges_data();
    void clicksOnlyWhenTheSelectionChanges();
    void handlerWritingTheSameSelectionDoesNotLoop();
    void itemsAreRadioButtonsInItemOrder();
    void takesItemsAndIndexInEitherOrder_data();
    void takesItemsAndIndexInEitherOrder();
    void newItemsKeepTheSelectionWherePossible();
    void columnsFillTopToBottom();
};

void TestRadioGroup::clicksOnlyWhenTheSelectionChanges_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("byUser");
    QTest::addColumn<int>("target"); // the button clicked, or the index set
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedClicks");

    QTest::newRow("user clicks another item") << 0 << true << 2 << 2 << 1;
    QTest::newRow("user clicks the selected item") << 1 << true << 1 << 1 << 0;
    QTest::newRow("user clicks into an empty selection") << -1 << true << 3 << 3 << 1;
    QTest::newRow("code selects another item") << 0 << false << 3 << 3 << 1;
    QTest::newRow("code sets the same index") << 2 << false << 2 << 2 << 0;
    QTest::newRow("code clears the selection") << 2 << false << -1 << -1 << 1;
    QTest::newRow("code clears an empty selection") << -1 << false << -1 << -1 << 0;
    // -2 counts as -1: the selection goes from 1 to -1, which is one change and one click.
    QTest::newRow("below -1 selects nothing") << 1 << false << -2 << -1 << 1;
    // -1000 also becomes -1, which is the start value, so nothing changes and no click comes.
    QTest::newRow("far below -1 selects nothing") << -1 << false << -1000 << -1 << 0;
    // Four items make 3 the last index, so 99 ends at 3.
    QTest::newRow("beyond the last selects the last") << 0 << false << 99 << 3 << 1;
    // 4 is first limited to 3 and only then compared with the current 3; comparing the raw number
    // would report a false change.
    QTest::newRow("beyond the last with the last selected") << 3 << false << 4 << 3 << 0;
}

void TestRadioGroup::clicksOnlyWhenTheSelectionChanges()
{
    QFETCH(int, start);
    QFETCH(bool, byUser);
    QFETCH(int, target);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedClicks);

    RadioGroup group;
    group.setTitle(QStringLiteral("Mode"));
    group.setItems(Modes);
    // Done before the spies and the handler are attached, so the signals of this first selection
    // are not counted.
    group.setItemIndex(start);
    group.show();
    QVERIFY(QTest::qWaitForWindowExposed(&group));

    QSignalSpy clicks(&group, &RadioGroup::clicked);
    QSignalSpy indexChanges(&group, &RadioGroup::itemIndexChanged);
    // The index a handler reads is already the new one.
    QList<int> indexSeenByHandler;
    connect(&group, &RadioGroup::clicked, &group, [&] { indexSeenByHandler.append(group.itemIndex()); });

    if (byUser) {
        QRadioButton* button = buttonsOf(group).at(target);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else {
        group.setItemIndex(target);
    }

    QCOMPARE(group.itemIndex(), expectedIndex);
    QVERIFY(buttonsShow(group, expectedIndex));
    QCOMPARE(clicks.count(), expectedClicks);
    // Both signals go with a change of index, so one expected count serves for both.
    QCOMPARE(indexChanges.count(), expectedClicks);
    // Holds the new index once per click: clearing from 2 gives {-1}, and a row without a click
    // gives an empty list.
    QCOMPARE(indexSeenByHandler, QList<int>(expectedClicks, expectedIndex));
}

// A click handler that writes the selection back (as the mode selector's handler does through
// the code that sends the mode) gets no second click.
void TestRadioGroup::handlerWritingTheSameSelectionDoesNotLoop()
{
    RadioGroup group;
    group.setItems(Modes);
    group.setItemIndex(0);
    int handled = 0;
    // Connected after item 0 is selected, so only the move from 0 to 2 counts. If writing the same
    // index clicked again, the handler would call itself without end.
    connect(&group, &RadioGroup::clicked, &group, [&] {
        ++handled;
        group.setItemIndex(group.itemIndex());
    });
    group.setItemIndex(2);
    QCOMPARE(handled, 1);
    QCOMPARE(group.itemIndex(), 2);
}

void TestRadioGroup::itemsAreRadioButtonsInItemOrder()
{
    RadioGroup group;
    group.setItems(Modes);
    const QList<QRadioButton*> buttons = buttonsOf(group);
    QStringList texts;
    for (const QRadioButton* button : buttons)
        texts.append(button->text());
    QCOMPARE(texts, Modes);
    QCOMPARE(group.items(), Modes);
    // Setting items selects none of them by itself.
    QCOMPARE(group.itemIndex(), -1);
    QVERIFY(buttonsShow(group, -1));
}

void TestRadioGroup::takesItemsAndIndexInEitherOrder_data()
{
    QTest::addColumn<bool>("indexFirst");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");
    QTest::newRow("items, then index") << false << 1 << 1;
    QTest::newRow("index, then items") << true << 1 << 1;
    // The 7 is remembered while there are no items and limited to 3 once the four arrive.
    QTest::newRow("index beyond the items, then items") << true << 7 << 3;
    QTest::newRow("index below -1, then items") << true << -5 << -1;
}

// A generated form sets the properties in the order the form lists them.
void TestRadioGroup::takesItemsAndIndexInEitherOrder()
{
    QFETCH(bool, indexFirst);
    QFETCH(int, index);
    QFETCH(int, expected);
    RadioGroup group;
    if (indexFirst) {
        group.setItemIndex(index);
        // Without items the index reads -1 whatever was asked for; the wish takes effect only in
        // setItems.
        QCOMPARE(group.itemIndex(), -1);
        group.setItems(Modes);
    } else {
        group.setItems(Modes);
        group.setItemIndex(index);
    }
    QCOMPARE(group.itemIndex(), expected);
    QVERIFY(buttonsShow(group, expected));
}

void TestRadioGroup::newItemsKeepTheSelectionWherePossible()
{
    RadioGroup group;
    group.setItems(Modes);
    group.setItemIndex(1);
    QSignalSpy clicks(&group, &RadioGroup::clicked);

    group.setItems({QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even")});
    // The selection is kept by position, not by text: index 1 was "FMW" and is now "odd", and no
    // click reports it.
    QCOMPARE(group.itemIndex(), 1);
    QVERIFY(buttonsShow(group, 1));
    // The old buttons must be gone as soon as setItems returns; any still waiting for deletion
    // would be counted here.
    QCOMPARE(buttonsOf(group).size(), 3);
    QCOMPARE(clicks.count(), 0);

    group.setItems({QStringLiteral("7")});
    // Index 1 no longer exists, so the selection falls back to the last item, 0. That is a change
    // of index and clicks once.
    QCOMPARE(group.itemIndex(), 0);
    QVERIFY(buttonsShow(group, 0));
    QCOMPARE(clicks.count(), 1);

    group.setItems({});
    QCOMPARE(group.itemIndex(), -1);
    // buttonsShow would pass on an empty group whatever the index, so the list itself is checked.
    QVERIFY(buttonsOf(group).isEmpty());
}

void TestRadioGroup::columnsFillTopToBottom()
{
    RadioGroup group;
    group.setColumns(2);
    group.setItems({QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even")});
    group.resize(200, 100);
    group.show();
    QVERIFY(QTest::qWaitForWindowExposed(&group));
    // Three items in two columns make two rows: items 0 and 1 share the first column, and item 2
    // heads the second, level with item 0.
    const QList<QRadioButton*> buttons = buttonsOf(group);
    QCOMPARE(buttons.at(0)->x(), buttons.at(1)->x());
    QVERIFY(buttons.at(1)->y() > buttons.at(0)->y());
    QVERIFY(buttons.at(2)->x() > buttons.at(0)->x());
    QCOMPARE(buttons.at(2)->y(), buttons.at(0)->y());
}

QTEST_MAIN(TestRadioGroup)
#include "tst_RadioGroup.moc"

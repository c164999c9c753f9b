// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ArrowPair.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using Direction = ArrowPair::Direction;

namespace {

// Takes argument 0 of each recorded emission, in order, so one list comparison checks both how
// many changes came and their directions. No emissions give an empty list.
QList<Direction> directionsOf(const QSignalSpy& spy)
{
    QList<Direction> directions;
    for (const QList<QVariant>& signal : spy)
        directions.append(signal.at(0).value<Direction>());
    return directions;
}

} // namespace

class TestArrowPair : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void holdsTwoRepeatingArrows();
    void upIsAboveDown();
    void pressIsOneChange_data();
    void pressIsOneChange();
    void heldArrowRepeats();
    void repeatsReachAHandlerThatWaits();

private:
    // Finds the child by object name and yields null if none matches; holdsTwoRepeatingArrows
    // checks for that.
    QAbstractButton* arrow(const char* name) const { return m_pair->findChild<QAbstractButton*>(QLatin1String(name)); }

    // Has no parent, so the fixture owns it: init creates it and cleanup deletes it around every
    // test function and data row.
    ArrowPair* m_pair = nullptr;
};

void TestArrowPair::init()
{
    m_pair = new ArrowPair;
    m_pair->resize(m_pair->sizeHint());
    m_pair->show();
    // A failure here makes Qt Test skip the test function, so none runs against a window that
    // never appeared.
    QVERIFY(QTest::qWaitForWindowExposed(m_pair));
}

void TestArrowPair::cleanup()
{
    delete m_pair;
    m_pair = nullptr;
}

void TestArrowPair::holdsTwoRepeatingArrows()
{
    for (const char* name : {"up", "down"}) {
        QAbstractButton* button = arrow(name);
        QVERIFY2(button, name);
        QVERIFY(button->autoRepeat());
        QVERIFY(!button->isCheckable());
    }
}

void TestArrowPair::upIsAboveDown()
{
    QVERIFY(arrow("up")->geometry().bottom() < arrow("down")->geometry().top());
    // Empty buttons could pass the order check: QRect::bottom() is top + height - 1, so with both
    // at top 0 and height 0 it compares -1 < 0.
    QVERIFY(arrow("up")->height() > 0);
    QVERIFY(arrow("down")->height() > 0);
}

void TestArrowPair::pressIsOneChange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Direction>("direction");
    QTest::newRow("up arrow") << QStringLiteral("up") << Direction::Up;
    QTest::newRow("down arrow") << QStringLiteral("down") << Direction::Down;
}

// The change comes with the press, not the release, and releasing adds nothing.
void TestArrowPair::pressIsOneChange()
{
    QFETCH(QString, name);
    QFETCH(Direction, direction);
    QAbstractButton* button = arrow(qPrintable(name));
    QSignalSpy changes(m_pair, &ArrowPair::changing);

    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    // Compared before the release and without running the event loop, so the signal must be
    // emitted during the press itself.
    QCOMPARE(directionsOf(changes), QList<Direction>{direction});
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    QCOMPARE(directionsOf(changes), QList<Direction>{direction});

    // Every press counts, however many came before.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // One change from the press above plus two clicks makes three.
    QCOMPARE(directionsOf(changes), QList<Direction>(3, direction));
}

void TestArrowPair::heldArrowRepeats()
{
    QAbstractButton* up = arrow("up");
    QSignalSpy changes(m_pair, &ArrowPair::changing);

    QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
    // The press accounts for one change; with the button still down, the other three must come
    // from auto-repeat. The 10 seconds are only an upper limit.
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 4, 10000);
    QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
    // The expected length is taken from the spy, so this checks direction alone.
    QCOMPARE(directionsOf(changes), QList<Direction>(changes.count(), Direction::Up));

    const int afterRelease = changes.count();
    // Waits more than two repeat periods, 300 ms for an interval of 100, so a timer still running
    // would show up as an extra change.
    QTest::qWait(2 * up->autoRepeatInterval() + 100);
    QCOMPARE(changes.count(), afterRelease);
}

// The window's handler waits for the radio's reply inside a nested event loop; repeats of the
// held arrow keep arriving within it.
void TestArrowPair::repeatsReachAHandlerThatWaits()
{
    QAbstractButton* down = arrow("down");
    int depth = 0;
    int deepest = 0;
    int changes = 0;
    connect(m_pair, &ArrowPair::changing, m_pair, [&] {
        ++changes;
        ++depth;
        deepest = qMax(deepest, depth);
        // Only the outermost call waits. The press sets changes to 1; two repeats then enter at
        // depth 2, return at once and raise it to 3, which ends the loop.
        if (depth == 1) {
            QElapsedTimer waited;
            waited.start();
            while (changes < 3 && waited.elapsed() < 10000)
                QTest::qWait(10);
        }
        --depth;
    });

    QTest::mousePress(down, Qt::LeftButton, {}, down->rect().center());
    // The press returns only once the waiting handler has finished, so the arrow stays held
    // throughout the wait.
    QTest::mouseRelease(down, Qt::LeftButton, {}, down->rect().center());
    QVERIFY(changes >= 3);
    // Depth 2 shows that repeats arrived while the first call was still waiting, and that none
    // nested deeper.
    QCOMPARE(deepest, 2);
}

QTEST_MAIN(TestArrowPair)
#include "tst_ArrowPair.moc"

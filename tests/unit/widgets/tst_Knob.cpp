// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Knob.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>

namespace {

// Odd, so the centre falls on a whole pixel: (101 - 1) / 2 = 50.
constexpr int Side = 101;
// Distance in pixels from the centre, 10 less than the 50 to the edge, so each point lies on the
// widget.
constexpr qreal Reach = 40;

// The point at a given angle on the knob, measured clockwise from the bottom.
QPoint at(qreal degreesFromBottom)
{
    // Screen y grows downwards, so rising angles run clockwise, and the 90 degrees move zero to
    // the bottom: 0 gives (50, 90), 90 gives (10, 50) on the left, and 180 gives (50, 10) at the
    // top.
    const qreal radians = qDegreesToRadians(degreesFromBottom + 90);
    const qreal centre = (Side - 1) / 2.0;
    return QPointF(centre + Reach * std::cos(radians), centre + Reach * std::sin(radians)).toPoint();
}

} // namespace

// Turns the knob by mouse, wheel, keys and turnBy(), and checks two things side by side: turned,
// which reports the signed detents of a movement, and value(), the position within the range.
class TestKnob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressTurnsNothing_data();
    void pressTurnsNothing();
    void dragCountsDetents_data();
    void dragCountsDetents();
    void wheelNotchIsOneDetent_data();
    void wheelNotchIsOneDetent();
    void keysTurnByDetents_data();
    void keysTurnByDetents();
    void positionGoesRoundTheRange();
    void releaseEndsTheDrag();
    void onlyTheLeftButtonTurns();

private:
    Knob* m_knob = nullptr;
};

void TestKnob::init()
{
    m_knob = new Knob;
    m_knob->setRange(-100, 100);
    // Starting at 0 lets the tests compare value() directly with the number of detents turned.
    m_knob->setValue(0);
    m_knob->resize(Side, Side);
    m_knob->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_knob));
}

void TestKnob::cleanup()
{
    delete m_knob;
    m_knob = nullptr;
}

// A click, wherever it lands, turns nothing: the knob is a dial, not a pointer to a position.
void TestKnob::pressTurnsNothing_data()
{
    QTest::addColumn<qreal>("angle");
    QTest::newRow("top") << 180.0;
    QTest::newRow("left") << 90.0;
    QTest::newRow("near the bottom") << 9.0;
}

void TestKnob::pressTurnsNothing()
{
    QFETCH(qreal, angle);
    QSignalSpy values(m_knob, &Knob::valueChanged);
    QSignalSpy turns(m_knob, &Knob::turned);

    QTest::mousePress(m_knob, Qt::LeftButton, {}, at(angle));
    // The press does start a drag, even though it turns nothing.
    QVERIFY(m_knob->isSliderDown());
    QTest::mouseRelease(m_knob, Qt::LeftButton, {}, at(angle));

    QCOMPARE(m_knob->value(), 0);
    QCOMPARE(values.count(), 0);
    QCOMPARE(turns.count(), 0);
    QVERIFY(!m_knob->isSliderDown());
}

void TestKnob::dragCountsDetents_data()
{
    QTest::addColumn<qreal>("from");
    QTest::addColumn<int>("detents");
    QTest::newRow("one clockwise") << 180.0 << 1;
    QTest::newRow("three anticlockwise") << 180.0 << -3;
    // Six detents to a quarter turn make 15 degrees each, so the 36 of the last row are 540
    // degrees.
    QTest::newRow("a quarter turn") << 135.0 << 6;
    // At 15 degrees a detent the drag runs from 330 to 397.5, past the point where the angle falls
    // from 360 back to 0. That jump must not be counted as nearly a full turn backwards.
    QTest::newRow("across the bottom, clockwise") << 330.0 << 4;
    QTest::newRow("across the bottom, anticlockwise") << 30.0 << -4;
    QTest::newRow("a turn and a half") << 180.0 << 36;
}

// Each detent's angle of a drag is one detent, counted from where the drag started, wherever on
// the dial that is.
void TestKnob::dragCountsDetents()
{
    QFETCH(qreal, from);
    QFETCH(int, detents);
    QSignalSpy turns(m_knob, &Knob::turned);

    QTest::mousePress(m_knob, Qt::LeftButton, {}, at(from));
    // Half a detent past the last one, so that the pixel grid cannot take one away.
    const qreal sweep = (qAbs(detents) + 0.5) * Knob::detentDegrees() * (detents < 0 ? -1 : 1);
    // Enough to keep each move below one detent: the longest sweep is 36.5 * 15 = 547.5 degrees,
    // about 9.1 a move. Larger jumps would also leave the direction in doubt.
    constexpr int Moves = 60;
    for (int move = 1; move <= Moves; ++move)
        QTest::mouseMove(m_knob, at(from + sweep * move / Moves));
    QTest::mouseRelease(m_knob, Qt::LeftButton, {}, at(from + sweep));

    // The signals are summed with their signs, so a detent turned forth and back again would
    // cancel out.
    int turned = 0;
    for (const QList<QVariant>& turn : turns) {
        QCOMPARE(qAbs(turn.at(0).toInt()), 1); // small moves: one detent at a time
        turned += turn.at(0).toInt();
    }
    QCOMPARE(turned, detents);
    QCOMPARE(m_knob->value(), detents);
}

void TestKnob::wheelNotchIsOneDetent_data()
{
    QTest::addColumn<QList<int>>("deltas"); // in eighths of a degree; 120 is one notch
    QTest::addColumn<int>("detents");
    QTest::newRow("one notch up") << QList<int>{120} << 1;
    QTest::newRow("one notch down") << QList<int>{-120} << -1;
    QTest::newRow("two notches") << QList<int>{120, 120} << 2;
    // 4 * 30 = 120: the parts add up across events until they make a notch.
    QTest::newRow("a fine wheel's quarters make one") << QList<int>{30, 30, 30, 30} << 1;
    QTest::newRow("half a notch is nothing yet") << QList<int>{60} << 0;
}

void TestKnob::wheelNotchIsOneDetent()
{
    QFETCH(QList<int>, deltas);
    QFETCH(int, detents);
    QSignalSpy turns(m_knob, &Knob::turned);
    const QPointF centre(Side / 2.0, Side / 2.0);
    for (int delta : deltas) {
        QWheelEvent wheel(centre, m_knob->mapToGlobal(centre), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_knob, &wheel);
    }
    // Only the sum matters here, not how many signals it arrives in.
    int turned = 0;
    for (const QList<QVariant>& turn : turns)
        turned += turn.at(0).toInt();
    QCOMPARE(turned, detents);
    QCOMPARE(m_knob->value(), detents);
}

void TestKnob::keysTurnByDetents_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("detents");
    QTest::newRow("Up") << int(Qt::Key_Up) << 1;
    QTest::newRow("Right") << int(Qt::Key_Right) << 1;
    QTest::newRow("Down") << int(Qt::Key_Down) << -1;
    QTest::newRow("Left") << int(Qt::Key_Left) << -1;
    QTest::newRow("PageUp, a page") << int(Qt::Key_PageUp) << 10;
    QTest::newRow("PageDown, a page") << int(Qt::Key_PageDown) << -10;
    // The knob goes round without end, so these keys have nowhere to go and must not turn it.
    QTest::newRow("Home, no end to jump to") << int(Qt::Key_Home) << 0;
    QTest::newRow("End, no end to jump to") << int(Qt::Key_End) << 0;
}

void TestKnob::keysTurnByDetents()
{
    QFETCH(int, key);
    QFETCH(int, detents);
    QSignalSpy turns(m_knob, &Knob::turned);
    QTest::keyClick(m_knob, Qt::Key(key));
    // A page is reported as one turn of 10 detents; no turn means no signal.
    QCOMPARE(turns.count(), detents == 0 ? 0 : 1);
    QCOMPARE(m_knob->value(), detents);
}

// The position counts detents round the range, so that the dial never stops at an end.
void TestKnob::positionGoesRoundTheRange()
{
    QSignalSpy turns(m_knob, &Knob::turned);
    // Setting the value from code is not a turn, so the count at the end includes only the two
    // turnBy() calls.
    m_knob->setValue(99);
    m_knob->turnBy(2);
    // Both ends are positions of their own, 201 in all: from 99 the first detent reaches 100 and
    // the second goes on to -100.
    QCOMPARE(m_knob->value(), -100);
    m_knob->turnBy(-2);
    QCOMPARE(m_knob->value(), 99);
    QCOMPARE(turns.count(), 2);
}

void TestKnob::releaseEndsTheDrag()
{
    QTest::mousePress(m_knob, Qt::LeftButton, {}, at(90));
    QTest::mouseRelease(m_knob, Qt::LeftButton, {}, at(90));
    const int released = m_knob->value();
    // Half a turn away from the release point, far more than a detent, so a drag still in progress
    // would show.
    QTest::mouseMove(m_knob, at(270));
    QCOMPARE(m_knob->value(), released);
}

void TestKnob::onlyTheLeftButtonTurns()
{
    QTest::mousePress(m_knob, Qt::RightButton, {}, at(90));
    // The same half turn with the right button held has to leave the knob alone.
    QTest::mouseMove(m_knob, at(270));
    QCOMPARE(m_knob->value(), 0);
    QTest::mouseRelease(m_knob, Qt::RightButton, {}, at(270));
}

QTEST_MAIN(TestKnob)
#include "tst_Knob.moc"

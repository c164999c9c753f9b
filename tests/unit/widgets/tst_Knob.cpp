// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Knob.h"

#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <cmath>

namespace {

constexpr int Side = 101;
constexpr qreal Reach = 40;

// The point at a given angle on the knob, measured clockwise from the bottom, where its two ends
// meet; the middle of the range stands at the top (180 degrees).
QPoint at(qreal degreesFromBottom)
{
    const qreal radians = qDegreesToRadians(degreesFromBottom + 90);
    const qreal centre = (Side - 1) / 2.0;
    return QPointF(centre + Reach * std::cos(radians), centre + Reach * std::sin(radians)).toPoint();
}

} // namespace

class TestKnob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressSetsThePositionFromTheAngle_data();
    void pressSetsThePositionFromTheAngle();
    void dragReachesTheEnds_data();
    void dragReachesTheEnds();
    void releaseEndsTheDrag();
    void onlyTheLeftButtonTurns();

private:
    Knob* m_knob = nullptr;
};

void TestKnob::init()
{
    m_knob = new Knob;
    m_knob->setRange(-100, 100);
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

void TestKnob::pressSetsThePositionFromTheAngle_data()
{
    QTest::addColumn<qreal>("angle");
    QTest::addColumn<int>("expected");
    QTest::newRow("top is the middle") << 180.0 << 0;
    QTest::newRow("left is a quarter turn up") << 90.0 << -50;
    QTest::newRow("right is three quarters") << 270.0 << 50;
    QTest::newRow("just past the bottom on the left") << 9.0 << -95;
    QTest::newRow("just before the bottom on the right") << 351.0 << 95;
}

void TestKnob::pressSetsThePositionFromTheAngle()
{
    QFETCH(qreal, angle);
    QFETCH(int, expected);
    m_knob->setValue(20); // on none of the rows' positions, so that each press changes it
    QSignalSpy values(m_knob, &Knob::valueChanged);
    QSignalSpy moves(m_knob, &Knob::sliderMoved);

    QTest::mousePress(m_knob, Qt::LeftButton, {}, at(angle));

    QVERIFY2(qAbs(m_knob->value() - expected) <= 1, qPrintable(QString::number(m_knob->value())));
    QCOMPARE(values.count(), 1);
    QCOMPARE(moves.count(), 1);
    QTest::mouseRelease(m_knob, Qt::LeftButton, {}, at(angle));
    QVERIFY(!m_knob->isSliderDown());
}

void TestKnob::dragReachesTheEnds_data()
{
    QTest::addColumn<qreal>("from");
    QTest::addColumn<qreal>("step");
    QTest::addColumn<int>("end");
    QTest::newRow("clockwise to 100") << 270.0 << 10.0 << 100;
    QTest::newRow("anticlockwise to -100") << 90.0 << -10.0 << -100;
}

// Dragging to the bottom reaches the end and stays there when the pointer carries on past it,
// instead of jumping to the other end; turning back picks the pointer up again.
void TestKnob::dragReachesTheEnds()
{
    QFETCH(qreal, from);
    QFETCH(qreal, step);
    QFETCH(int, end);
    QSignalSpy values(m_knob, &Knob::valueChanged);

    QTest::mousePress(m_knob, Qt::LeftButton, {}, at(from));
    qreal angle = from;
    for (int i = 0; i < 12; ++i) { // 120 degrees: to the bottom and 30 degrees beyond
        angle += step;
        QTest::mouseMove(m_knob, at(angle));
        QVERIFY2(m_knob->value() * end >= 0, "the drag jumped to the other end");
    }
    QCOMPARE(m_knob->value(), end);
    QCOMPARE(values.last().at(0).toInt(), end);

    for (int i = 0; i < 6; ++i) { // back to 30 degrees before the bottom
        angle -= step;
        QTest::mouseMove(m_knob, at(angle));
    }
    QVERIFY2(qAbs(m_knob->value() - end * 5 / 6) <= 1, qPrintable(QString::number(m_knob->value())));
    QTest::mouseRelease(m_knob, Qt::LeftButton, {}, at(angle));
}

void TestKnob::releaseEndsTheDrag()
{
    QTest::mousePress(m_knob, Qt::LeftButton, {}, at(90));
    QTest::mouseRelease(m_knob, Qt::LeftButton, {}, at(90));
    const int released = m_knob->value();
    QTest::mouseMove(m_knob, at(270));
    QCOMPARE(m_knob->value(), released);
}

void TestKnob::onlyTheLeftButtonTurns()
{
    QTest::mousePress(m_knob, Qt::RightButton, {}, at(90));
    QTest::mouseMove(m_knob, at(270));
    QCOMPARE(m_knob->value(), 0);
    QTest::mouseRelease(m_knob, Qt::RightButton, {}, at(270));
}

QTEST_MAIN(TestKnob)
#include "tst_Knob.moc"

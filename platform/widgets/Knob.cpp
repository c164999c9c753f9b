// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Knob.h"

#include "platform/widgets/WidgetStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>

namespace Style = WidgetStyle::Knob;

namespace {

constexpr qreal FullTurn = 360;

// Screen direction of a turn measured clockwise from the bottom of the dial (y grows downwards).
QPointF directionOf(qreal turnDegrees)
{
    // With y growing downwards, a growing angle runs clockwise from the right; adding 90 puts zero
    // at the bottom. A turn of 0 gives (0, 1) and a turn of 90 gives (-1, 0), the left.
    const qreal radians = qDegreesToRadians(turnDegrees + 90);
    return {std::cos(radians), std::sin(radians)};
}

// The shortest signed way from one angle to another, in (-180, 180].
qreal angularStep(qreal from, qreal to)
{
    // fmod keeps the result within one turn either way, so a single correction is enough: from 350
    // to 10 the difference is -340, which becomes +20.
    qreal step = std::fmod(to - from, FullTurn);
    if (step > FullTurn / 2)
        step -= FullTurn;
    else if (step <= -FullTurn / 2)
        step += FullTurn;
    return step;
}

} // namespace

Knob::Knob(QWidget* parent)
    : QAbstractSlider(parent)
{
    // Both ends count, so this default range has 201 positions before it wraps.
    setRange(-100, 100);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Knob::sizeHint() const
{
    return {Style::DesignedSize, Style::DesignedSize};
}

QSize Knob::minimumSizeHint() const
{
    return {Style::DesignedSize / 4, Style::DesignedSize / 4};
}

qreal Knob::detentDegrees()
{
    return FullTurn / Style::GripCount;
}

QRectF Knob::dialRect() const
{
    // One pixel short of the widget, so that the one-pixel outline, centred on the edge, stays
    // inside it.
    const qreal side = qMin(width(), height()) - 1;
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

// Angle of the pointer clockwise from the bottom, in [0, 360); none at the very centre, where
// the pointer has no direction.
std::optional<qreal> Knob::pointerTurn(QPointF position) const
{
    const QPointF offset = position - dialRect().center();
    if (qFuzzyIsNull(offset.x()) && qFuzzyIsNull(offset.y()))
        return std::nullopt;
    // atan2 measures from the right in [-180, 180]; taking 90 off moves zero to the bottom, the
    // inverse of directionOf(). A pointer straight to the left gives 180 - 90 = 90.
    qreal turn = qRadiansToDegrees(std::atan2(offset.y(), offset.x())) - 90;
    if (turn < 0)
        turn += FullTurn;
    return turn;
}

void Knob::turnBy(int detents)
{
    if (detents == 0)
        return;
    // Counted in 64 bits, since the span of a full int range does not fit an int.
    const qint64 span = qint64(maximum()) - minimum() + 1;
    // The offset from the minimum is wrapped, not the value itself. In -100 to 100, one up from
    // 100 is 201 % 201 = 0, hence -100; one down from -100 leaves -1, which the next line lifts to
    // 200, hence 100.
    const qint64 moved = (qint64(value()) - minimum() + detents) % span;
    setValue(int(minimum() + (moved < 0 ? moved + span : moved)));
    // The drawn angle is kept apart from the value: it runs on smoothly when the value wraps, and
    // a plain setValue() does not move it.
    m_shownTurn = std::fmod(m_shownTurn + detents * detentDegrees(), FullTurn);
    update();
    // Raised after the value has changed, so a slot reads the new position. It comes even when
    // whole rounds bring the value back to where it was and valueChanged() stays silent.
    emit turned(detents);
}

void Knob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    const std::optional<qreal> turn = pointerTurn(event->position());
    // A press at the very centre starts no drag, as there is no angle to measure from.
    if (!turn)
        return;
    m_lastPointerTurn = *turn;
    m_dragRest = 0;
    setSliderDown(true);
}

void Knob::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSliderDown()) {
        QAbstractSlider::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const std::optional<qreal> turn = pointerTurn(event->position());
    // Crossing the centre keeps the last known angle, and the next move is measured from there.
    if (!turn)
        return;
    // Unwrapped, so that a drag across the bottom carries on as any other.
    m_dragRest += angularStep(m_lastPointerTurn, *turn);
    m_lastPointerTurn = *turn;
    // The cast rounds towards zero, so both directions behave alike. With a detent of 15 degrees,
    // a rest of 40 would give 2 detents and leave 10, and -40 would give -2 and leave -10.
    const int detents = int(m_dragRest / detentDegrees());
    m_dragRest -= detents * detentDegrees();
    turnBy(detents);
}

void Knob::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isSliderDown()) {
        QAbstractSlider::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    setSliderDown(false);
}

void Knob::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Sideways travel counts when an event has no vertical part.
    m_wheelRest += delta.y() != 0 ? delta.y() : delta.x();
    // A standard notch is 15 degrees: 120 eighths.
    constexpr int Notch = 120;
    // Small deltas add up over several events: three of 50 make 150, one detent with 30 carried
    // over.
    const int detents = m_wheelRest / Notch;
    m_wheelRest -= detents * Notch;
    event->accept();
    // Undoes the system's reversed scrolling, so the knob follows the physical movement of the
    // wheel.
    turnBy(event->inverted() ? -detents : detents);
}

void Knob::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        turnBy(1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        turnBy(-1);
        break;
    case Qt::Key_PageUp:
        turnBy(pageStep());
        break;
    case Qt::Key_PageDown:
        turnBy(-pageStep());
        break;
    default:
        // Home and End would jump: a dial has no ends to jump to.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Knob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QRectF dial = dialRect();
    const qreal turn = m_shownTurn;
    // Painted from back to front; the marker comes last so that nothing covers it.
    drawBody(painter, dial);
    drawGrip(painter, dial, turn);
    drawCap(painter, dial);
    drawMarker(painter, dial, turn);
}

void Knob::drawBody(QPainter& painter, const QRectF& dial) const
{
    QRadialGradient shading(dial.center(), dial.width() / 2,
                            dial.topLeft() + QPointF(dial.width(), dial.height()) * 0.3);
    const QColor body(Style::Body);
    shading.setColorAt(0, body.lighter(160));
    shading.setColorAt(1, body.darker(130));
    painter.setPen(QPen(WidgetStyle::outlineOn(palette().color(backgroundRole()), body.darker(133)), 1));
    painter.setBrush(shading);
    painter.drawEllipse(dial);
}

// Notches round the rim turn with the wheel, so that it reads as a wheel and shows movement.
void Knob::drawGrip(QPainter& painter, const QRectF& dial, qreal turn) const
{
    const qreal outer = dial.width() / 2;
    const qreal inner = outer * (1 - Style::GripDepthRatio);
    painter.setPen(QPen(QColor(Style::Body).darker(220), qMax(1.0, dial.width() / 40), Qt::SolidLine, Qt::RoundCap));
    for (int notch = 0; notch < Style::GripCount; ++notch) {
        // Notches stand one detent apart, so after a whole detent each lies where its neighbour
        // was and the marker alone shows the new position.
        const QPointF direction = directionOf(turn + notch * FullTurn / Style::GripCount);
        painter.drawLine(dial.center() + direction * inner, dial.center() + direction * (outer - 1));
    }
}

void Knob::drawCap(QPainter& painter, const QRectF& dial) const
{
    const qreal radius = dial.width() / 2 * Style::CapRatio;
    const QColor cap(Style::Cap);
    QRadialGradient shading(dial.center(), radius, dial.center() - QPointF(radius, radius) * 0.4);
    shading.setColorAt(0, cap.lighter(150));
    shading.setColorAt(1, cap.darker(140));
    painter.setPen(QPen(cap.darker(200), 1));
    painter.setBrush(shading);
    painter.drawEllipse(dial.center(), radius, radius);
}

void Knob::drawMarker(QPainter& painter, const QRectF& dial, qreal turn) const
{
    const qreal half = dial.width() / 2;
    const QPointF centre = dial.center() + directionOf(turn) * half * Style::MarkerDistanceRatio;
    // The floor keeps the marker visible on a very small dial.
    const qreal radius = qMax(1.5, half * Style::MarkerRadiusRatio);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Style::Marker));
    painter.drawEllipse(centre, radius, radius);
}

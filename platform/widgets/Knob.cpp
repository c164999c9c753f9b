// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Knob.h"

#include "platform/widgets/WidgetStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace Style = WidgetStyle::Knob;

namespace {

constexpr qreal FullTurn = 360;

// Screen direction of a turn measured clockwise from the bottom of the dial (y grows downwards).
QPointF directionOf(qreal turnDegrees)
{
    const qreal radians = qDegreesToRadians(turnDegrees + 90);
    return {std::cos(radians), std::sin(radians)};
}

// The shortest signed way from one angle to another, in (-180, 180].
qreal angularStep(qreal from, qreal to)
{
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

QRectF Knob::dialRect() const
{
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
    qreal turn = qRadiansToDegrees(std::atan2(offset.y(), offset.x())) - 90;
    if (turn < 0)
        turn += FullTurn;
    return turn;
}

int Knob::positionForTurn(qreal degrees) const
{
    const qreal fraction = qBound<qreal>(0, degrees / FullTurn, 1);
    return minimum() + qRound(fraction * (qreal(maximum()) - minimum()));
}

qreal Knob::turnForPosition(int position) const
{
    const qreal span = qreal(maximum()) - minimum();
    if (span <= 0)
        return FullTurn / 2;
    return (position - minimum()) / span * FullTurn;
}

void Knob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    const std::optional<qreal> turn = pointerTurn(event->position());
    if (!turn)
        return;
    m_dragTurn = *turn;
    m_lastPointerTurn = *turn;
    setSliderDown(true);
    setSliderPosition(positionForTurn(m_dragTurn));
}

void Knob::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSliderDown()) {
        QAbstractSlider::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const std::optional<qreal> turn = pointerTurn(event->position());
    if (!turn)
        return;
    // Unwrapping keeps a drag across the bottom from flipping between the two ends.
    m_dragTurn += angularStep(m_lastPointerTurn, *turn);
    m_lastPointerTurn = *turn;
    setSliderPosition(positionForTurn(m_dragTurn));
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

void Knob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QRectF dial = dialRect();
    const qreal turn = turnForPosition(sliderPosition());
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
    const qreal radius = qMax(1.5, half * Style::MarkerRadiusRatio);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Style::Marker));
    painter.drawEllipse(centre, radius, radius);
}

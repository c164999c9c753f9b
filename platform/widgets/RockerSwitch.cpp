// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/RockerSwitch.h"

#include "platform/widgets/WidgetStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Style = WidgetStyle::Rocker;

RockerSwitch::RockerSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RockerSwitch::sizeHint() const
{
    return {Style::DesignedWidth, Style::DesignedHeight};
}

void RockerSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    drawHousing(painter, area);

    const qreal inset = area.width() * Style::RockerInsetRatio;
    const QRectF rocker = area.adjusted(inset, inset, -inset, -inset);
    // Seen from the front, the tilted rocker shows more of the half that stands out.
    const qreal split = rocker.height() * (isChecked() ? Style::PressedHalfRatio : 1 - Style::PressedHalfRatio);
    const QRectF upper(rocker.left(), rocker.top(), rocker.width(), split);
    const QRectF lower(rocker.left(), upper.bottom(), rocker.width(), rocker.height() - split);
    drawRockerHalf(painter, upper, isChecked(), true);
    drawRockerHalf(painter, lower, !isChecked(), false);
    drawMarking(painter, upper, true);
    drawMarking(painter, lower, false);

    if (hasFocus())
        drawFocus(painter, area);
}

// The designed dark switch on a light window; on a dark one, a lighter grey of the same steps,
// so that the housing and the rocker stand apart from the window (which the switch is painted
// over) and from each other.
QColor RockerSwitch::housingColour() const
{
    return WidgetStyle::readableOn(palette().color(QPalette::Window), QColor(Style::Housing), Style::HousingApart);
}

QColor RockerSwitch::faceColour() const
{
    const QColor housing = housingColour();
    const int step = QColor(Style::RockerFace).lightness() - QColor(Style::Housing).lightness();
    return QColor::fromHsl(housing.hslHue(), housing.hslSaturation(), qMin(255, housing.lightness() + step));
}

void RockerSwitch::drawHousing(QPainter& painter, const QRectF& area) const
{
    const qreal radius = area.width() * Style::HousingRadiusRatio;
    const QColor housing = housingColour();
    painter.setPen(QPen(WidgetStyle::outlineOn(palette().color(QPalette::Window), housing), 1));
    painter.setBrush(housing);
    painter.drawRoundedRect(area, radius, radius);
}

// The half standing out catches the light along its outer end; the half pressed in lies in shadow.
void RockerSwitch::drawRockerHalf(QPainter& painter, const QRectF& half, bool pressedIn, bool upper) const
{
    const QColor face = faceColour();
    const QColor base = pressedIn ? face.darker(Style::PressedDarkness) : face;
    QLinearGradient shading(half.topLeft(), half.bottomLeft());
    const QColor outerEnd = pressedIn ? base.darker(130) : base.lighter(190);
    const QColor innerEnd = pressedIn ? base : base.lighter(120);
    shading.setColorAt(upper ? 0 : 1, outerEnd);
    shading.setColorAt(upper ? 1 : 0, innerEnd);
    painter.setPen(QPen(base.darker(180), 1));
    painter.setBrush(shading);
    painter.drawRect(half);
}

// "I" on the upper half, "O" on the lower half, as printed on power switches.
void RockerSwitch::drawMarking(QPainter& painter, const QRectF& half, bool upper) const
{
    const qreal size = qMin(half.width(), half.height()) * 0.4;
    const QRectF mark(half.center().x() - size / 2, half.center().y() - size / 2, size, size);
    painter.setPen(QPen(WidgetStyle::readableOn(faceColour(), QColor(Style::Marking), Style::MarkingApart),
                        qMax(1.0, size / 5)));
    painter.setBrush(Qt::NoBrush);
    if (upper)
        painter.drawLine(QPointF(mark.center().x(), mark.top()), QPointF(mark.center().x(), mark.bottom()));
    else
        painter.drawEllipse(mark);
}

void RockerSwitch::drawFocus(QPainter& painter, const QRectF& area) const
{
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    const qreal radius = area.width() * Style::HousingRadiusRatio;
    painter.drawRoundedRect(area, radius, radius);
}

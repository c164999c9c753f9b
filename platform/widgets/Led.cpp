// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Led.h"

#include "platform/widgets/WidgetStyle.h"

#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

namespace Style = WidgetStyle::Led;

Led::Led(QWidget* parent)
    : QWidget(parent),
      m_litColor(Style::DefaultLitColor),
      m_unlitColor(Style::DefaultUnlitColor)
{
}

void Led::setLit(bool lit)
{
    // Setting the same state again neither repaints nor signals, so two objects bound to each
    // other do not loop.
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
    emit litChanged(m_lit);
}

void Led::setLitColor(const QColor& color)
{
    if (color == m_litColor)
        return;
    m_litColor = color;
    // A colour not on show at the moment is just stored; it appears with the next change of state.
    if (m_lit)
        update();
}

void Led::setUnlitColor(const QColor& color)
{
    if (color == m_unlitColor)
        return;
    m_unlitColor = color;
    if (!m_lit)
        update();
}

void Led::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // The size hint depends on the caption, so the layout has to be told as well as the painting.
    updateGeometry();
    update();
}

void Led::setShape(Shape shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    // Both shapes fill the same square, so the layout is not involved.
    update();
}

void Led::setCaptionPosition(CaptionPosition position)
{
    if (position == m_captionPosition)
        return;
    m_captionPosition = position;
    updateGeometry();
    update();
}

QSize Led::sizeHint() const
{
    const int lamp = Style::DesignedLampSize;
    if (m_caption.isEmpty())
        return {lamp, lamp};
    // Along the line of lamp and caption the sizes add up with the spacing; across it the larger
    // one counts.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_caption);
    if (m_captionPosition == CaptionPosition::Beside)
        return {lamp + Style::CaptionSpacing + text.width(), qMax(lamp, text.height())};
    return {qMax(lamp, text.width()), lamp + Style::CaptionSpacing + text.height()};
}

QSize Led::minimumSizeHint() const
{
    return sizeHint();
}

// The lamp is square and as large as the space left by the caption allows.
QRectF Led::lampRect() const
{
    if (m_caption.isEmpty()) {
        // The square is centred in the widget: at 13 x 20 the side is 13 and the top lies at 3.5.
        const int side = qMin(width(), height());
        return QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    }
    const int textHeight = fontMetrics().height();
    if (m_captionPosition == CaptionPosition::Beside) {
        // Here the lamp takes the full height where the width allows, and the caption gets the
        // width that remains.
        const int side = qMin(height(), width());
        return QRectF(0, (height() - side) / 2.0, side, side);
    }
    // Stays at least 1 when the widget is too low for the caption line, so the lamp has no
    // negative size.
    const int side = qMax(1, qMin(width(), height() - textHeight - Style::CaptionSpacing));
    return QRectF((width() - side) / 2.0, 0, side, side);
}

QRect Led::captionRect() const
{
    // Placed from the lamp's own rectangle, so the caption follows the lamp at every size.
    const QRectF lamp = lampRect();
    if (m_captionPosition == CaptionPosition::Beside) {
        const int left = qCeil(lamp.right()) + Style::CaptionSpacing;
        return QRect(left, 0, width() - left, height());
    }
    const int top = qCeil(lamp.bottom()) + Style::CaptionSpacing;
    return QRect(0, top, width(), height() - top);
}

void Led::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawLamp(painter, lampRect());
    if (!m_caption.isEmpty())
        drawCaption(painter);
}

// A glassy lamp: the colour brightens towards a highlight up and to the left and darkens at the
// rim, which makes a lit and an unlit lamp of similar colours still easy to tell apart.
void Led::drawLamp(QPainter& painter, const QRectF& lamp) const
{
    const QColor colour = m_lit ? m_litColor : m_unlitColor;
    // Half a pixel in on each side puts a one-pixel rim exactly on the outer pixels: a lamp 13
    // wide has its edges at 0.5 and 12.5.
    const QRectF body = lamp.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPointF highlight = body.center() - QPointF(body.width(), body.height()) * (Style::HighlightOffsetRatio / 2);
    // A radius of 0.75 widths reaches past a square lamp's corners, which lie about 0.71 widths
    // from the centre.
    QRadialGradient shading(body.center(), body.width() * 0.75, highlight);
    shading.setColorAt(0, m_lit ? colour.lighter(170) : colour.lighter(130));
    shading.setColorAt(0.5, colour);
    shading.setColorAt(1, colour.darker(m_lit ? 130 : 160));

    painter.setPen(QPen(colour.darker(250), qMax(1.0, body.width() * Style::RimWidthRatio)));
    painter.setBrush(shading);
    if (m_shape == Shape::Round)
        painter.drawEllipse(body);
    else
        painter.drawRect(body);
}

void Led::drawCaption(QPainter& painter) const
{
    // The active colours serve for inactive windows too, so the caption does not change when the
    // window loses focus.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const Qt::Alignment alignment = m_captionPosition == CaptionPosition::Beside ? Qt::AlignLeft | Qt::AlignVCenter
                                                                                 : Qt::AlignHCenter | Qt::AlignTop;
    painter.drawText(captionRect(), alignment, m_caption);
}

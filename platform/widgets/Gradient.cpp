// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Gradient.h"

#include <QLinearGradient>
#include <QPainter>

// Paints the widget as a vertical blend of two colours; each setter stores a changed colour and
// schedules a repaint, and an unchanged one costs nothing.
Gradient::Gradient(QWidget* parent)
    : QWidget(parent),
      m_startColor(Qt::white),
      m_endColor(Qt::black)
{
    // Qt skips erasing the background, so paintEvent() has to go on filling the whole rect().
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Gradient::setStartColor(const QColor& color)
{
    if (color == m_startColor)
        return;
    m_startColor = color;
    update();
}

void Gradient::setEndColor(const QColor& color)
{
    if (color == m_endColor)
        return;
    m_endColor = color;
    update();
}

void Gradient::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The first and last pixel rows carry exactly the two colours.
    QLinearGradient shading(0, 0, 0, qMax(0, height() - 1));
    shading.setColorAt(0, m_startColor);
    shading.setColorAt(1, m_endColor);
    painter.fillRect(rect(), shading);
}

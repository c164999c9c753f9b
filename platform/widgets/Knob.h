// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSlider>

#include <optional>

// A tuning wheel. One full turn spans the range: the ends meet at the bottom, the middle of the
// range stands at the top, and values rise clockwise. With the left button pressed or dragged the
// position follows the pointer's angle about the centre; a drag that carries on past an end stays
// at that end until the pointer turns back, rather than jumping to the other end.
// Keyboard and wheel stepping come from QAbstractSlider.
class Knob : public QAbstractSlider
{
    Q_OBJECT

public:
    explicit Knob(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<qreal> pointerTurn(QPointF position) const;
    int positionForTurn(qreal degrees) const;
    qreal turnForPosition(int position) const;

    QRectF dialRect() const;
    void drawBody(QPainter& painter, const QRectF& dial) const;
    void drawGrip(QPainter& painter, const QRectF& dial, qreal turn) const;
    void drawCap(QPainter& painter, const QRectF& dial) const;
    void drawMarker(QPainter& painter, const QRectF& dial, qreal turn) const;

    // Pointer angle clockwise from the bottom, unwrapped while dragging: below 0 or above 360
    // means the drag has gone past an end.
    qreal m_dragTurn = 0;
    qreal m_lastPointerTurn = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSlider>

#include <optional>

// A tuning wheel with detents, one at each notch of its grip: a relative dial. It counts the
// detents it is turned by, however it is turned: dragged round with the left button (a fixed
// angle per detent, counted from where the drag started, so a press alone turns nothing), the
// mouse wheel (one notch, one detent) or the keyboard (the arrows one, PageUp and PageDown a page
// step). Each turn is announced by turned() with its detents, clockwise positive; the position
// counts them too, round from one end of the range to the other.
class Knob : public QAbstractSlider
{
    Q_OBJECT

public:
    explicit Knob(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The angle the pointer turns through for one detent.
    static qreal detentDegrees();

    // Turns the knob by this many detents, as the operator does.
    void turnBy(int detents);

signals:
    void turned(int detents);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<qreal> pointerTurn(QPointF position) const;

    QRectF dialRect() const;
    void drawBody(QPainter& painter, const QRectF& dial) const;
    void drawGrip(QPainter& painter, const QRectF& dial, qreal turn) const;
    void drawCap(QPainter& painter, const QRectF& dial) const;
    void drawMarker(QPainter& painter, const QRectF& dial, qreal turn) const;

    // The wheel's angle as drawn, clockwise from the bottom: a detent's angle for each detent.
    qreal m_shownTurn = 180;
    // The angle a drag has turned through since its last detent, and where the pointer was.
    qreal m_dragRest = 0;
    qreal m_lastPointerTurn = 0;
    // Wheel movement, in eighths of a degree, not yet a whole notch (fine-grained wheels).
    int m_wheelRest = 0;
};

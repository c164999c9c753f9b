// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// A vertical two-position rocker switch. Checked is "on": the upper half is pressed in.
// A click toggles it and emits clicked() once the new state is set; setChecked() from code only
// emits toggled(), as any checkable button does.
class RockerSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit RockerSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor housingColour() const;
    QColor faceColour() const;
    void drawHousing(QPainter& painter, const QRectF& area) const;
    void drawRockerHalf(QPainter& painter, const QRectF& half, bool pressedIn, bool upper) const;
    void drawMarking(QPainter& painter, const QRectF& half, bool upper) const;
    void drawFocus(QPainter& painter, const QRectF& area) const;
};

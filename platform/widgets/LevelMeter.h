// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

// A sound level shown as a bar of dots in the frequency display's look: columns of lit dots from
// the left up to the level, the rest faint, on a black, bevelled panel. The bar runs from
// RangeDb below full scale (nothing lit) to full scale (all lit), one column a step.
class LevelMeter : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(int litColumns READ litColumns)

public:
    explicit LevelMeter(QWidget* parent = nullptr);

    // dBFS; anything at or below the bottom of the scale lights nothing.
    double level() const { return m_level; }
    void setLevel(double db);

    // Columns of dots that fit the panel, and how many of them the level lights.
    int columnCount() const;
    int litColumns() const;

    QSize sizeHint() const override;

signals:
    void levelChanged(double db);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int litColumnsFor(double db) const;
    void drawColumns(QPainter& painter) const;

    double m_level;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// An area shaded in horizontal stripes from the start colour along its top edge to the end colour
// along its bottom edge; it serves as a background behind other controls.
class Gradient : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor)

public:
    explicit Gradient(QWidget* parent = nullptr);

    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor& color);

    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_startColor;
    QColor m_endColor;
};

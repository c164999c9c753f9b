// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QToolButton;

// A bare pair of arrows, up above down, that holds no value of its own: every press of an arrow,
// and every repeat while it is held, is one changing() signal with that arrow's direction.
class ArrowPair : public QWidget
{
    Q_OBJECT

public:
    enum class Direction {
        Up,
        Down
    };
    Q_ENUM(Direction)

    explicit ArrowPair(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void changing(ArrowPair::Direction direction);

private:
    QToolButton* makeArrow(const char* name, Qt::ArrowType arrow, Direction direction);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ArrowPair.h"

#include "platform/widgets/WidgetStyle.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace Style = WidgetStyle::Arrows;

ArrowPair::ArrowPair(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeArrow("up", Qt::UpArrow, Direction::Up));
    layout->addWidget(makeArrow("down", Qt::DownArrow, Direction::Down));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QToolButton* ArrowPair::makeArrow(const char* name, Qt::ArrowType arrow, Direction direction)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(Style::RepeatDelayMs);
    button->setAutoRepeatInterval(Style::RepeatIntervalMs);
    // The style's own minimum for a tool button is wider than a display character.
    button->setMinimumSize(1, 1);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // pressed() comes with the press itself and again with every auto-repeat, never on release.
    connect(button, &QToolButton::pressed, this, [this, direction] { emit changing(direction); });
    return button;
}

QSize ArrowPair::sizeHint() const
{
    return {Style::DesignedWidth, Style::DesignedHeight};
}

QSize ArrowPair::minimumSizeHint() const
{
    return {4, 4};
}

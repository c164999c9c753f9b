// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

// Draws a label's text cut to the current width and offers the full text as a tooltip while it is
// cut. Painting, the tooltip and isElided() go through shownText(), which measures against
// textRect() afresh at each call, so a resize or font change leaves no stale cut behind.
ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

bool ElidedLabel::isElided() const
{
    return shownText() != text();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // The width leaves out the text, so a layout may squeeze the label down to its frame.
    return {frameWidth() * 2, QLabel::minimumSizeHint().height()};
}

bool ElidedLabel::event(QEvent* event)
{
    // A tooltip set by the owner takes precedence and is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shownText(), foregroundRole());
}

// As a label places its text: inside its frame and margin, indented by half an "x" when framed.
QRect ElidedLabel::textRect() const
{
    const int shift = indent() >= 0 ? indent() : (frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2 : 0);
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Centred text gets no indent, as neither side is the one it leans on.
    if (alignment() & Qt::AlignRight)
        area.setRight(area.right() - shift);
    else if (alignment() & Qt::AlignLeft)
        area.setLeft(area.left() + shift);
    return area;
}

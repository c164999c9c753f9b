// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/TabOrder.h"

#include <QWidget>

namespace {

QList<QWidget*> focusTakers(QWidget* stop)
{
    if (stop->focusPolicy() != Qt::NoFocus)
        return {stop};
    QList<QWidget*> inside;
    for (QWidget* child : stop->findChildren<QWidget*>()) {
        // Controls focused by click alone count too, such as a RadioGroup's unselected buttons, so
        // their place in the chain holds when the selection moves.
        if (child->focusPolicy() != Qt::NoFocus)
            inside.append(child);
    }
    return inside;
}

} // namespace

void chainTabStops(const QList<QWidget*>& stops)
{
    QWidget* previous = nullptr;
    for (QWidget* stop : stops) {
        for (QWidget* taker : focusTakers(stop)) {
            // previous carries over between stops, linking one stop's last control to the next
            // one's first.
            if (previous)
                QWidget::setTabOrder(previous, taker);
            previous = taker;
        }
    }
}

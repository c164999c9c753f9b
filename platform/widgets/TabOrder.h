// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QWidget;

// Makes Tab visit the stops in the order given. A stop that takes no focus itself (a group of
// radio buttons, a pair of arrows) stands for the controls inside it, in their own order.
void chainTabStops(const QList<QWidget*>& stops);

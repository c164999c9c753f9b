// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QComboBox;
class RadioGroup;

// The text of a list's selected item; ListIndexError when nothing is selected.
QString selectedItem(const QComboBox* list);
QString selectedItem(const RadioGroup* group);

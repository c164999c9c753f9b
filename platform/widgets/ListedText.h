// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QComboBox;

// Lists with an edit field whose text must name one of their items: typed text never becomes an
// item of its own.

// The item that text names (ignoring letter case and surrounding blanks), or -1.
int listedIndex(const QComboBox* list, const QString& text);

// The items as the operator reads them: "19200, 9600, 1200 or 300".
QString offeredItems(const QComboBox* list);

// Confirmed or left text: text naming an item selects it; other text is put back to the selected
// item's. Returns false when the text was put back.
bool settleListText(QComboBox* list);

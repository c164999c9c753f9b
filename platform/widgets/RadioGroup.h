// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A captioned group of radio buttons, one per item, that tracks its selection as an index.
// clicked() follows every change of the selection, whether the user or code made it, and only a
// change: clicking the selected item or setting the index it already has raises nothing. Callers
// rely on this to act on a selection made from code the same way as on one made by hand.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns)

public:
    explicit RadioGroup(QWidget* parent = nullptr);

    QStringList items() const { return m_items; }
    // Keeps the selected index where it still names an item (else the last item); an index set
    // while the group had no items is applied once the items come, whichever a form sets first.
    void setItems(const QStringList& items);

    // -1 when nothing is selected.
    int itemIndex() const;
    // Below -1 selects nothing; beyond the last item selects the last item.
    void setItemIndex(int index);

    int columns() const { return m_columns; }
    // Items fill the columns top to bottom, then left to right.
    void setColumns(int columns);

signals:
    // Hides QGroupBox::clicked(bool), which only a checkable group box raises.
    void clicked();
    void itemIndexChanged(int index);

private:
    int clampedIndex(int index) const;
    void select(int index);
    void showSelection();
    void rebuildButtons();
    void arrangeButtons();

    QStringList m_items;
    int m_index = -1;
    int m_columns = 1;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    QList<QRadioButton*> m_buttons;
};

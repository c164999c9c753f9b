// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QString>

// One line of text shown as lit dots on a black, bevelled panel, in the manner of a dot-matrix
// LCD. The text starts at the top-left corner; what does not fit is cut off. The dots are drawn
// once per text (and size) into a cached pixmap, so repeated writes of the same text cost nothing.
//
// The owner may name some character cells selectable. The display then takes focus (by click and
// by Tab) and becomes an input: the wheel over a selectable cell, and Up/Down/PageUp/PageDown on
// the cursor cell, raise cellStepped(); a click selects a cell, Left/Right move the cursor;
// a double click, Enter or F2 raise editRequested(). What a cell means is the owner's business.
// With no selectable cells it is a plain display, as before.
class DotMatrixDisplay : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int cursorCell READ cursorCell WRITE setCursorCell NOTIFY cursorCellChanged)

public:
    // Steps of PageUp and PageDown, in units of Up and Down.
    static constexpr int PageSteps = 10;

    explicit DotMatrixDisplay(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;

    // Cells are numbered from 0 at the left; -1 where the point lies outside every whole cell.
    int cellAt(QPoint position) const;
    QRect cellRect(int cell) const;

    QList<int> selectableCells() const { return m_selectableCells; }
    void setSelectableCells(const QList<int>& cells);

    // The selected cell, or -1; only a selectable cell can be selected. Shown while focused.
    int cursorCell() const { return m_cursorCell; }
    void setCursorCell(int cell);

signals:
    void textChanged(const QString& text);
    void cursorCellChanged(int cell);
    // steps > 0 is up (wheel away from the hand, Up, PageUp), steps < 0 down.
    void cellStepped(int cell, int steps);
    void editRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap renderDots(QSize dots) const;
    void drawDots(QPainter& painter);
    void drawCursor(QPainter& painter) const;
    void drawFocus(QPainter& painter) const;
    QSize dotCount() const;
    int cellCount() const;
    bool isSelectable(int cell) const { return m_selectableCells.contains(cell); }
    void moveCursor(int direction);

    QString m_text;
    QPixmap m_dots; // null when the text or size changed since it was drawn
    QList<int> m_selectableCells; // ascending
    int m_cursorCell = -1;
    // Wheel travel not yet making a whole notch (high-resolution wheels and touchpads).
    int m_wheelRemainder = 0;
};

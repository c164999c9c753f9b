// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DotMatrixDisplay.h"

#include "platform/widgets/DotFont.h"
#include "platform/widgets/WidgetStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace Style = WidgetStyle::Display;

namespace {

// Shows one line of text as dot-matrix characters and lets the user select and step chosen cells
// by mouse, wheel and keyboard. Sizes go from the contents rectangle to whole dots and from dots
// to cells, and painting and hit testing share that geometry. The rendered characters are cached
// in m_dots, which setText() and resizeEvent() clear and the next paint fills again. Input does
// not change the text here: it moves the cursor or leaves as cellStepped() and editRequested()
// signals for the owner to act on.
constexpr int CellDots = DotFont::GlyphWidth + Style::CharacterGapDots;

} // namespace

DotMatrixDisplay::DotMatrixDisplay(QWidget* parent)
    : QFrame(parent)
{
    // A 2-pixel bevel drawn by QFrame itself rather than the style, so it looks the same under
    // every style.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // The cached pixmap covers the whole contents, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DotMatrixDisplay::setText(const QString& text)
{
    // Setting the same text again costs no repaint and sends no signal, which also ends a loop
    // between two connected objects.
    if (text == m_text)
        return;
    m_text = text;
    // A null pixmap marks the cache as stale; drawDots() renders it anew at the next paint.
    m_dots = QPixmap();
    update();
    emit textChanged(m_text);
}

QSize DotMatrixDisplay::sizeHint() const
{
    return {Style::DesignedWidth, Style::DesignedHeight};
}

// A partial dot at the right or bottom edge would read as a different shape: whole dots only.
QSize DotMatrixDisplay::dotCount() const
{
    const QRect area = contentsRect();
    // The last dot needs no gap after it, so one gap is added before dividing: with a pitch of 3
    // and a gap of 1, a width of 8 holds (8 + 1) / 3 = 3 dots.
    return {std::max(0, (area.width() + Style::DotGap) / Style::DotPitch),
            std::max(0, (area.height() + Style::DotGap) / Style::DotPitch)};
}

int DotMatrixDisplay::cellCount() const
{
    const int free = dotCount().width() - Style::LeftMarginDots - DotFont::GlyphWidth;
    // The last cell needs only its glyph, not the gap behind it, so 0 free dots still mean one
    // cell. Negative values need their own case because division rounds towards zero and would
    // count a cell that does not fit.
    return free < 0 ? 0 : free / CellDots + 1;
}

QRect DotMatrixDisplay::cellRect(int cell) const
{
    if (cell < 0 || cell >= cellCount())
        return {};
    const QRect area = contentsRect();
    const int left = area.left() + (Style::LeftMarginDots + cell * CellDots) * Style::DotPitch;
    // The gap after the last glyph may reach beyond the contents, so the rectangle is cut to them.
    return QRect(left, area.top(), CellDots * Style::DotPitch, area.height()).intersected(area);
}

int DotMatrixDisplay::cellAt(QPoint position) const
{
    const QRect area = contentsRect();
    if (!area.contains(position))
        return -1;
    const int x = position.x() - area.left() - Style::LeftMarginDots * Style::DotPitch;
    // Tested before dividing, since a small negative x would round to cell 0 and make the left
    // margin part of it.
    if (x < 0)
        return -1;
    const int cell = x / (CellDots * Style::DotPitch);
    return cell < cellCount() ? cell : -1;
}

void DotMatrixDisplay::setSelectableCells(const QList<int>& cells)
{
    m_selectableCells = cells;
    // Sorting brings duplicates together for std::unique and gives moveCursor() its left-to-right
    // order.
    std::sort(m_selectableCells.begin(), m_selectableCells.end());
    m_selectableCells.erase(std::unique(m_selectableCells.begin(), m_selectableCells.end()), m_selectableCells.end());
    // A plain display stays out of the focus chain.
    setFocusPolicy(m_selectableCells.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    if (!isSelectable(m_cursorCell))
        setCursorCell(-1);
}

void DotMatrixDisplay::setCursorCell(int cell)
{
    // The value -1 stands for no cursor and is accepted at all times; a cell that cannot be
    // selected leaves the cursor where it is.
    if ((cell != -1 && !isSelectable(cell)) || cell == m_cursorCell)
        return;
    m_cursorCell = cell;
    // The cursor is painted only while the display has focus, so without it only the signal is
    // needed.
    if (hasFocus())
        update();
    emit cursorCellChanged(m_cursorCell);
}

void DotMatrixDisplay::moveCursor(int direction)
{
    if (m_selectableCells.isEmpty())
        return;
    const qsizetype at = m_selectableCells.indexOf(m_cursorCell);
    // With no cursor yet, moving right enters at the first selectable cell and moving left at the
    // last.
    if (at < 0) {
        setCursorCell(direction > 0 ? m_selectableCells.first() : m_selectableCells.last());
        return;
    }
    // The cursor stops at either end rather than wrapping round to the other.
    const qsizetype next = std::clamp<qsizetype>(at + direction, 0, m_selectableCells.size() - 1);
    // At either end the clamped cell is the current one, and setCursorCell() returns without a
    // signal.
    setCursorCell(m_selectableCells.at(next));
}

void DotMatrixDisplay::resizeEvent(QResizeEvent* event)
{
    // The number of whole dots depends on the size, so the cached pixmap no longer fits.
    m_dots = QPixmap();
    QFrame::resizeEvent(event);
}

void DotMatrixDisplay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int cell = cellAt(event->position().toPoint());
        if (isSelectable(cell))
            setCursorCell(cell);
    }
    QFrame::mousePressEvent(event);
}

void DotMatrixDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_selectableCells.isEmpty()) {
        event->accept();
        // The cursor moves first, so that a receiver of editRequested() finds it on the clicked
        // cell. A double click elsewhere on the display still asks for editing, with the cursor
        // unchanged.
        if (const int cell = cellAt(event->position().toPoint()); isSelectable(cell))
            setCursorCell(cell);
        emit editRequested();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

void DotMatrixDisplay::wheelEvent(QWheelEvent* event)
{
    const int cell = cellAt(event->position().toPoint());
    // Like a slider, follow the wheel itself whatever the system's scrolling direction.
    const int delta = event->angleDelta().y() * (event->inverted() ? -1 : 1);
    if (!isSelectable(cell) || delta == 0) {
        // An ignored wheel event goes on to the parent, so a surrounding scroll area can still
        // scroll.
        event->ignore();
        return;
    }
    event->accept();
    // Fine-grained wheels send fractions of a notch: collect them, and start afresh on a turn back.
    if ((m_wheelRemainder < 0) != (delta < 0))
        m_wheelRemainder = 0;
    m_wheelRemainder += delta;
    // A notch is 120 units. Three deltas of 50 add up to 150, which sends one step and keeps 30;
    // division rounds towards zero, so -150 gives -1 and keeps -30.
    const int notches = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRemainder -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        emit cellStepped(cell, notches);
}

void DotMatrixDisplay::keyPressEvent(QKeyEvent* event)
{
    // Keys on the keypad carry a modifier of their own, which is masked out so that its arrows and
    // Enter work; combinations with Shift, Ctrl and the like go to the base class.
    if (m_selectableCells.isEmpty() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QFrame::keyPressEvent(event);
        return;
    }
    int steps = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        steps = 1;
        break;
    case Qt::Key_Down:
        steps = -1;
        break;
    case Qt::Key_PageUp:
        steps = PageSteps;
        break;
    case Qt::Key_PageDown:
        steps = -PageSteps;
        break;
    case Qt::Key_Left:
        moveCursor(-1);
        return;
    case Qt::Key_Right:
        moveCursor(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        emit editRequested();
        return;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    if (isSelectable(m_cursorCell))
        emit cellStepped(m_cursorCell, steps);
}

void DotMatrixDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawDots(painter);
    // Focus and cursor are drawn over the cached dots, so moving them redraws no character.
    if (hasFocus()) {
        drawCursor(painter);
        drawFocus(painter);
    }
    // This override replaces QFrame's own painting, so the bevel has to be drawn here.
    drawFrame(&painter);
}

void DotMatrixDisplay::drawDots(QPainter& painter)
{
    const QRect area = contentsRect();
    if (area.isEmpty())
        return;
    if (m_dots.isNull())
        m_dots = renderDots(dotCount());
    // Whole dots can leave a strip free at the right and bottom; it must be filled because Qt does
    // not clear an opaque widget.
    painter.fillRect(area, QColor(Style::Background));
    painter.drawPixmap(area.topLeft(), m_dots);
}

void DotMatrixDisplay::drawCursor(QPainter& painter) const
{
    // The cursor is a line of dots in the row just below the glyph's nine rows, and is left out
    // when the display is too low for that row.
    const int row = Style::TopMarginDots + DotFont::GlyphHeight;
    if (m_cursorCell < 0 || m_cursorCell >= cellCount() || row >= dotCount().height())
        return;
    const QRect area = contentsRect();
    const int first = Style::LeftMarginDots + m_cursorCell * CellDots;
    for (int column = first; column < first + DotFont::GlyphWidth; ++column)
        painter.fillRect(area.left() + column * Style::DotPitch, area.top() + row * Style::DotPitch, Style::DotSize,
                         Style::DotSize, QColor(Style::CursorDot));
}

void DotMatrixDisplay::drawFocus(QPainter& painter) const
{
    painter.setPen(QColor(Style::FocusLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel outside the given size, hence the
    // -1.
    painter.drawRect(contentsRect().adjusted(0, 0, -1, -1));
}

// Characters are laid at a fixed pitch from the top-left dot; what does not fit is cut off.
QPixmap DotMatrixDisplay::renderDots(QSize dots) const
{
    QPixmap pixmap(dots * Style::DotPitch);
    pixmap.fill(QColor(Style::Background));
    QPainter painter(&pixmap);
    const QColor lit(Style::LitDot);
    int left = Style::LeftMarginDots;
    // Converting to UTF-32 joins surrogate pairs, so a character outside the 16-bit range takes
    // one cell and not two.
    for (const char32_t character : m_text.toUcs4()) {
        // A glyph that starts inside but does not fit is still drawn, and the pixmap's edge cuts
        // it.
        if (left >= dots.width())
            break;
        const DotFont::Glyph& glyph = DotFont::glyph(character);
        for (int row = 0; row < DotFont::GlyphHeight; ++row) {
            for (int column = 0; column < DotFont::GlyphWidth; ++column) {
                if (DotFont::isLit(glyph, column, row))
                    painter.fillRect((left + column) * Style::DotPitch, (Style::TopMarginDots + row) * Style::DotPitch,
                                     Style::DotSize, Style::DotSize, lit);
            }
        }
        left += CellDots;
    }
    return pixmap;
}

#include "platform/widgets/DotMatrixDisplay.h"

#include "platform/widgets/DotFont.h"
#include "platform/widgets/WidgetStyle.h"

#include <QPainter>

namespace Style = WidgetStyle::Display;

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
    if (text == m_text)
        return;
    m_text = text;
    m_dots = QPixmap();
    update();
    emit textChanged(m_text);
}

QSize DotMatrixDisplay::sizeHint() const
{
    return {Style::DesignedWidth, Style::DesignedHeight};
}

void DotMatrixDisplay::resizeEvent(QResizeEvent* event)
{
    m_dots = QPixmap();
    QFrame::resizeEvent(event);
}

void DotMatrixDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawDots(painter);
    drawFrame(&painter);
}

void DotMatrixDisplay::drawDots(QPainter& painter)
{
    const QRect area = contentsRect();
    if (area.isEmpty())
        return;
    if (m_dots.isNull()) {
        // A partial dot at the right or bottom edge would read as a different shape: whole dots only.
        const QSize dots((area.width() + Style::DotGap) / Style::DotPitch,
                         (area.height() + Style::DotGap) / Style::DotPitch);
        m_dots = renderDots(dots);
    }
    painter.fillRect(area, QColor(Style::Background));
    painter.drawPixmap(area.topLeft(), m_dots);
}

// Characters are laid at a fixed pitch from the top-left dot; what does not fit is cut off.
QPixmap DotMatrixDisplay::renderDots(QSize dots) const
{
    QPixmap pixmap(dots * Style::DotPitch);
    pixmap.fill(QColor(Style::Background));
    QPainter painter(&pixmap);
    const QColor lit(Style::LitDot);
    const int pitch = DotFont::GlyphWidth + Style::CharacterGapDots;
    int left = Style::LeftMarginDots;
    for (const char32_t character : m_text.toUcs4()) {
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
        left += pitch;
    }
    return pixmap;
}

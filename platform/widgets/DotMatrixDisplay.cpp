#include "platform/widgets/DotMatrixDisplay.h"

#include "platform/widgets/WidgetStyle.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace Style = WidgetStyle::Display;

namespace {

QFont dotFont()
{
    QFont font(QString::fromLatin1(Style::FontFamily));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setBold(true);
    font.setPixelSize(Style::FontPixelSize);
    // Each font pixel becomes one dot, so grey edge pixels would only blur the character.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

DotMatrixDisplay::DotMatrixDisplay(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(Style::BevelWidth);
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
        m_dots = renderDots(renderGlyphMask(dots));
    }
    painter.fillRect(area, QColor(Style::Background));
    painter.drawPixmap(area.topLeft(), m_dots);
}

// One pixel per dot: white where a dot is lit. Characters are laid one by one at the font's own
// advance so that the pitch stays fixed even for a character taken from a fallback font.
QImage DotMatrixDisplay::renderGlyphMask(QSize dots) const
{
    QImage mask(dots, QImage::Format_Grayscale8);
    mask.fill(Qt::black);

    const QFont font = dotFont();
    const QFontMetrics metrics(font);
    const int pitch = qMax(1, metrics.horizontalAdvance(QLatin1Char('0')));

    QPainter painter(&mask);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(Qt::white);
    int x = Style::LeftMarginDots;
    for (const char32_t codePoint : m_text.toUcs4()) {
        if (x >= dots.width())
            break;
        painter.drawText(QPoint(x, metrics.ascent()), QString::fromUcs4(&codePoint, 1));
        x += pitch;
    }
    return mask;
}

QPixmap DotMatrixDisplay::renderDots(const QImage& mask) const
{
    QPixmap dots(mask.width() * Style::DotPitch, mask.height() * Style::DotPitch);
    dots.fill(QColor(Style::Background));
    QPainter painter(&dots);
    const QColor lit(Style::LitDot);
    for (int row = 0; row < mask.height(); ++row) {
        const uchar* line = mask.constScanLine(row);
        for (int column = 0; column < mask.width(); ++column) {
            if (line[column] >= 128)
                painter.fillRect(column * Style::DotPitch, row * Style::DotPitch, Style::DotSize,
                                 Style::DotSize, lit);
        }
    }
    return dots;
}

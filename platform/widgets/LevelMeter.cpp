// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/LevelMeter.h"

#include "platform/widgets/WidgetStyle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Dots = WidgetStyle::Display;
namespace Style = WidgetStyle::Meter;

LevelMeter::LevelMeter(QWidget* parent)
    : QFrame(parent),
      m_level(-Style::RangeDb)
{
    // The display's own bevel, drawn by QFrame so that it looks the same under every style.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LevelMeter::setLevel(double db)
{
    if (db == m_level)
        return;
    // The level comes many times a second; the panel is drawn again only when a column changes.
    const bool shownChanged = litColumnsFor(db) != litColumns();
    m_level = db;
    if (shownChanged)
        update();
    emit levelChanged(db);
}

int LevelMeter::columnCount() const
{
    const int free = contentsRect().width() - 2 * Dots::LeftMarginDots * Dots::DotPitch + Dots::DotGap;
    return std::max(0, free / Dots::DotPitch);
}

int LevelMeter::litColumns() const
{
    return litColumnsFor(m_level);
}

int LevelMeter::litColumnsFor(double db) const
{
    if (!std::isfinite(db))
        return 0;
    const double share = std::clamp((db + Style::RangeDb) / Style::RangeDb, 0.0, 1.0);
    return int(std::lround(share * columnCount()));
}

QSize LevelMeter::sizeHint() const
{
    return {Style::DesignedWidth, Style::DesignedHeight};
}

void LevelMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), QColor(Dots::Background));
    drawColumns(painter);
    drawFrame(&painter);
}

// Whole dots only, in the display's pitch, one dot in from every edge as its characters are.
void LevelMeter::drawColumns(QPainter& painter) const
{
    const QRect area = contentsRect();
    const int rows = (area.height() - 2 * Dots::TopMarginDots * Dots::DotPitch + Dots::DotGap)
        / Dots::DotPitch;
    const int lit = litColumns();
    const int left = area.left() + Dots::LeftMarginDots * Dots::DotPitch;
    const int top = area.top() + Dots::TopMarginDots * Dots::DotPitch;
    for (int column = 0; column < columnCount(); ++column) {
        const QColor colour(column < lit ? Dots::LitDot : Style::UnlitDot);
        for (int row = 0; row < rows; ++row)
            painter.fillRect(left + column * Dots::DotPitch, top + row * Dots::DotPitch, Dots::DotSize,
                             Dots::DotSize, colour);
    }
}

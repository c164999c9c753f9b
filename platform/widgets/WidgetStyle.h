// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// Look of the painted controls in one place, so that the window's forms and the controls agree
// on colours and proportions. Ratios are fractions of the control's own size.
namespace WidgetStyle {

// Classic palette colours that the window's forms name.
inline constexpr QRgb Lime = qRgb(0, 255, 0);
inline constexpr QRgb Green = qRgb(0, 128, 0);
inline constexpr QRgb Red = qRgb(255, 0, 0);
inline constexpr QRgb Grey = qRgb(128, 128, 128);
inline constexpr QRgb Black = qRgb(0, 0, 0);

// The edge of a dark control: darker than the control on a light window, light grey on a dark
// one, so that the control keeps its outline whatever the palette.
inline QColor outlineOn(const QColor& window, const QColor& control)
{
    return window.lightness() < 128 ? QColor(qRgb(160, 160, 160)) : control.darker(150);
}

// The colour, of its own hue, light enough to read on a dark ground or dark enough on a light
// one: its lightness moved at least apart from the ground's, so that a colour chosen for a light
// palette still reads in a dark one.
inline QColor readableOn(const QColor& ground, const QColor& colour, int apart = 90)
{
    const int groundLightness = ground.lightness();
    if (qAbs(colour.lightness() - groundLightness) >= apart)
        return colour;
    const int lightness = groundLightness < 128 ? qMin(255, groundLightness + apart) : qMax(0, groundLightness - apart);
    return QColor::fromHsl(colour.hslHue(), colour.hslSaturation(), lightness, colour.alpha());
}

namespace Display {
// A 256 x 40 display with a 2-pixel bevel holds 84 x 12 dots: 14 characters of one line.
inline constexpr int DesignedWidth = 256;
inline constexpr int DesignedHeight = 40;
inline constexpr int DotSize = 2;
inline constexpr int DotGap = 1;
inline constexpr int DotPitch = DotSize + DotGap;
// Character cells are 5 dots wide with one dark column between them, and start one dot in from
// the top and left edges so that no dot touches the bevel.
inline constexpr int CharacterGapDots = 1;
inline constexpr int LeftMarginDots = 1;
inline constexpr int TopMarginDots = 1;
inline constexpr QRgb LitDot = Lime;
inline constexpr QRgb Background = Black;
// While the display has focus: a dimmer row of dots under the cursor cell, in the free row
// below the characters, and a dark line just inside the bevel, which touches no character dot.
inline constexpr QRgb CursorDot = qRgb(0, 150, 0);
inline constexpr QRgb FocusLine = qRgb(0, 100, 0);
} // namespace Display

namespace Meter {
// A bar of dot columns in the display's dots and colours, beside the display's last arrows.
inline constexpr int DesignedWidth = 68;
inline constexpr int DesignedHeight = 18;
// The bar spans this many dB below full scale: the radio's line output sits well inside it.
inline constexpr double RangeDb = 80.0;
// Unlit columns are drawn faintly so that the bar's length shows while nothing is heard.
inline constexpr QRgb UnlitDot = qRgb(0, 55, 0);
} // namespace Meter

namespace Editor {
// A refused entry: dark red on a pale red ground.
inline constexpr QRgb InvalidBase = qRgb(255, 220, 220);
inline constexpr QRgb InvalidText = qRgb(160, 0, 0);
} // namespace Editor

namespace Led {
inline constexpr QRgb DefaultLitColor = Lime;
inline constexpr QRgb DefaultUnlitColor = Grey;
inline constexpr int DesignedLampSize = 13;
// Lamp shading: the highlight sits up and left of the centre like a light from the top left.
inline constexpr qreal HighlightOffsetRatio = 0.3;
inline constexpr qreal RimWidthRatio = 0.08;
inline constexpr int CaptionSpacing = 4;
} // namespace Led

namespace Rocker {
inline constexpr int DesignedWidth = 22;
inline constexpr int DesignedHeight = 44;
inline constexpr qreal HousingRadiusRatio = 0.18;
inline constexpr qreal RockerInsetRatio = 0.14;
inline constexpr qreal PressedHalfRatio = 0.42;
// The half that is pressed in is drawn this much darker than the half standing out.
inline constexpr int PressedDarkness = 160;
inline constexpr QRgb Housing = qRgb(40, 40, 40);
inline constexpr QRgb RockerFace = qRgb(70, 70, 70);
inline constexpr QRgb Marking = qRgb(230, 230, 230);
// How far apart in lightness the housing stays from the window, and the marking from the rocker.
inline constexpr int HousingApart = 90;
inline constexpr int MarkingApart = 120;
} // namespace Rocker

namespace Knob {
inline constexpr int DesignedSize = 64;
inline constexpr int GripCount = 24;
inline constexpr qreal GripDepthRatio = 0.10;
inline constexpr qreal CapRatio = 0.72;
inline constexpr qreal MarkerRadiusRatio = 0.14;
inline constexpr qreal MarkerDistanceRatio = 0.55;
inline constexpr QRgb Body = qRgb(60, 60, 64);
inline constexpr QRgb Cap = qRgb(120, 120, 126);
inline constexpr QRgb Marker = qRgb(255, 255, 255);
} // namespace Knob

namespace Arrows {
// One pair stands under one display character (6 dots of 3 pixels).
inline constexpr int DesignedWidth = 16;
inline constexpr int DesignedHeight = 30;
// Held arrows repeat like a keyboard: a pause, then steady steps.
inline constexpr int RepeatDelayMs = 400;
inline constexpr int RepeatIntervalMs = 100;
} // namespace Arrows

} // namespace WidgetStyle

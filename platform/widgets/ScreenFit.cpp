// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

// Beside and under the window, the frame of most window managers is a few pixels wide.
constexpr int GuessedBorder = 4;

qint64 area(const QRect& rect)
{
    // Widened to 64 bits before multiplying, so that the product cannot overflow an int.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

QRect screenHolding(const QRect& frame, const QList<QRect>& screens)
{
    // first() needs a non-empty list, which fittedFrame checks before calling.
    QRect best = screens.first();
    qint64 most = 0;
    for (const QRect& screen : screens) {
        // Only a strictly larger share replaces the best: of equal shares the earlier screen wins,
        // and a frame off every screen gets the first.
        if (const qint64 shared = area(screen.intersected(frame)); shared > most) {
            most = shared;
            best = screen;
        }
    }
    return best;
}

// start moved so that length from it fits in [low, low + room); a length larger than room starts
// at low.
int clampedStart(int start, int length, int low, int room)
{
    // With low 0 and room 1000, a length of 300 starting at 900 moves to 700; a length of 1200
    // gives -200, which qMax lifts to 0.
    return qMax(low, qMin(start, low + room - length));
}

} // namespace

QRect fittedFrame(const QRect& frame, QSize least, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return frame;
    const QRect screen = screenHolding(frame, screens);
    // Cut to the screen first and raised to least afterwards, so least wins: 1200 wide on a screen
    // of 1000 with a least of 1100 becomes 1100. The position is then worked out from this final
    // size.
    const QSize size = frame.size().boundedTo(screen.size()).expandedTo(least);
    return {QPoint(clampedStart(frame.x(), size.width(), screen.x(), screen.width()),
                   clampedStart(frame.y(), size.height(), screen.y(), screen.height())),
            size};
}

QList<QRect> usableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

QMargins frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    // Equal rectangles tell of no frame, even for a created window, so the guess below serves
    // then.
    if (window.testAttribute(Qt::WA_WState_Created) && frame != inside)
        return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                frame.bottom() - inside.bottom()};
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return {GuessedBorder, titleBar + GuessedBorder, GuessedBorder, GuessedBorder};
}

void placeOver(QWidget* window, const QWidget* over)
{
    const QMargins margins = frameMargins(*window);
    // Fitting works on the whole frame: the margins are added here and to least, and taken off
    // again for resize, which sets the size without the frame.
    QRect frame(QPoint(), window->size().grownBy(margins));
    if (over)
        frame.moveCenter(over->frameGeometry().center());
    else
        frame.moveTopLeft(window->frameGeometry().topLeft());
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize()).grownBy(margins);
    const QRect fitted = fittedFrame(frame, least, usableScreenAreas());
    window->resize(fitted.size().shrunkBy(margins));
    // A top-level widget's position is that of its frame.
    window->move(fitted.topLeft());
}

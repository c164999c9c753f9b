// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DotMatrixDisplay.h"
#include "platform/widgets/WidgetStyle.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts the paint events that reach a widget.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the widget still paints as usual while being
        // counted.
        return false;
    }
};

// Period of the dot grid in pixels, in both directions; the last column and row of each period
// form the gap.
constexpr int Pitch = WidgetStyle::Display::DotPitch;

// Renders the widget off screen and crops to the contents rectangle, so pixel (0, 0) is the corner
// of the first dot. RGB32 makes every pixel opaque and directly comparable with qRgb values.
QImage contentsOf(DotMatrixDisplay& display)
{
    return display.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(display.contentsRect());
}

// Uses a new display each time and sizes it before setting the text, so the images for different
// texts can be compared pixel by pixel.
QImage contentsFor(const QString& text)
{
    DotMatrixDisplay display;
    display.resize(display.sizeHint());
    display.setText(text);
    return contentsOf(display);
}

// Grows a rectangle around every pixel that is not black. It starts null, and uniting with a null
// rectangle gives the other one, so an all-black image returns an empty result.
QRect litBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

class TestDotMatrixDisplay : public QObject
{
    Q_OBJECT

private slots:
    void repaintsOnlyWhenTheTextChanges();
    void showsWholeDotsOnAGrid_data();
    void showsWholeDotsOnAGrid();
    void placesTextFromTheTopLeft();
    void keepsAFixedPitch();
    void cutsOffWhatDoesNotFit();
};

void TestDotMatrixDisplay::repaintsOnlyWhenTheTextChanges()
{
    DotMatrixDisplay display;
    display.resize(display.sizeHint());
    // Set before the spy exists, so this first change is not among those counted below.
    display.setText(QStringLiteral("0145.500.0"));
    PaintCounter paints;
    display.installEventFilter(&paints);
    QSignalSpy changes(&display, &DotMatrixDisplay::textChanged);
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    // The first paint must be over before the counter is reset, or it would be mistaken for a
    // repaint caused by setText.
    QTRY_VERIFY(paints.count > 0);

    // What a 100 ms refresh does while the frequency stands still.
    paints.count = 0;
    for (int tick = 0; tick < 5; ++tick) {
        display.setText(QStringLiteral("0145.500.0"));
        // Runs the event loop, so a repaint scheduled by setText would be delivered and counted
        // before the next tick.
        QTest::qWait(20);
    }
    QCOMPARE(paints.count, 0);
    QCOMPARE(changes.count(), 0);

    display.setText(QStringLiteral("0145.510.0"));
    // Painting happens later from the event loop, hence the wait.
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("0145.510.0"));
    QCOMPARE(display.text(), QStringLiteral("0145.510.0"));
}

void TestDotMatrixDisplay::showsWholeDotsOnAGrid_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("frequency") << QStringLiteral("0145.500.0");
    QTest::newRow("search") << QStringLiteral("Searching ");
    QTest::newRow("not found") << QStringLiteral("NoReceiver");
    QTest::newRow("zero") << QStringLiteral("Zero Boss");
    QTest::newRow("negative simulated") << QStringLiteral("-5");
    QTest::newRow("outside ASCII") << QStringLiteral("µ→");
}

// Every lit dot is a 2 x 2 lime square on a 3-pixel grid; the pixel rows and columns between dots
// and everything unlit are black.
void TestDotMatrixDisplay::showsWholeDotsOnAGrid()
{
    QFETCH(QString, text);
    const QImage image = contentsFor(text);
    const QRgb lime = qRgb(0, 255, 0);
    const QRgb black = qRgb(0, 0, 0);
    int litDots = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // With a pitch of 3, offsets 0 and 1 belong to the dot and offset 2 is the gap, so x =
            // 2, 5, 8 must be black in every row.
            const bool gap = x % Pitch == Pitch - 1 || y % Pitch == Pitch - 1;
            if (gap) {
                QVERIFY2(pixel == black, qPrintable(QStringLiteral("gap pixel %1,%2 is lit").arg(x).arg(y)));
                continue;
            }
            QVERIFY2(pixel == lime || pixel == black, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            // Rounds down to the corner of the dot: x = 7 gives 7 - 1 = 6.
            const int dotLeft = x - x % Pitch;
            const int dotTop = y - y % Pitch;
            QCOMPARE(pixel, image.pixel(dotLeft, dotTop)); // all four pixels of a dot alike
            // Counts a dot only at its corner pixel, otherwise each would count four times.
            if (pixel == lime && x == dotLeft && y == dotTop)
                ++litDots;
        }
    }
    // An all-black image would pass every check above, so some text must really be drawn.
    QVERIFY(litDots > 10);
}

void TestDotMatrixDisplay::placesTextFromTheTopLeft()
{
    const QRect bounds = litBounds(contentsFor(QStringLiteral("Off")));
    QVERIFY(!bounds.isEmpty());
    // Two dots of slack leave room for blank columns or rows inside the character's own cell.
    QVERIFY2(bounds.left() <= 2 * Pitch, "text is not at the left edge");
    QVERIFY2(bounds.top() <= 2 * Pitch, "text is not at the top edge");
}

void TestDotMatrixDisplay::keepsAFixedPitch()
{
    // The third character lands in the same place after narrow and after wide characters.
    const QImage afterNarrow = contentsFor(QStringLiteral("ii8"));
    const QImage afterWide = contentsFor(QStringLiteral("WW8"));
    const QImage eightAlone = contentsFor(QStringLiteral("  8"));
    // Spaces light nothing, so the first lit column belongs to the 8 in the third position. The
    // strip compared below runs from there to the right edge at full height, leaving out the first
    // two characters, which differ.
    const int thirdCell = litBounds(eightAlone).left();
    QVERIFY(thirdCell > 0);
    const QRect cell(thirdCell, 0, afterNarrow.width() - thirdCell, afterNarrow.height());
    QCOMPARE(afterNarrow.copy(cell), eightAlone.copy(cell));
    QCOMPARE(afterWide.copy(cell), eightAlone.copy(cell));
}

void TestDotMatrixDisplay::cutsOffWhatDoesNotFit()
{
    // No scrolling and no shrinking: a long text shows its beginning as a short one would.
    const QImage longText = contentsFor(QStringLiteral("0123456789012345678901234"));
    // 25 characters against their first 20: the images match only if the last five leave no trace
    // and do not shift or shrink the others.
    QCOMPARE(longText, contentsFor(QStringLiteral("01234567890123456789")));
    QVERIFY(litBounds(longText).right() < longText.width());
}

QTEST_MAIN(TestDotMatrixDisplay)
#include "tst_DotMatrixDisplay.moc"

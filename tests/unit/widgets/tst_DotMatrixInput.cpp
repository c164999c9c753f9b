// SPDX-License-Identifier: GPL-3.0-or-later
// The dot-matrix display as an input: its cells, the wheel, the cursor keys, focus and editing.

#include "platform/widgets/DotMatrixDisplay.h"
#include "platform/widgets/WidgetStyle.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

namespace Style = WidgetStyle::Display;

// "0145.500.0": every cell but the two points.
const QList<int> DigitCells = {0, 1, 2, 3, 5, 6, 7, 9};

// A wheel turn as the platform delivers it, over a point of the display.
bool turnWheel(QWidget& widget, QPoint at, int angle, bool inverted = false, Qt::Orientation orientation = Qt::Vertical)
{
    // QWheelEvent carries a vertical turn in y and a sideways one in x of its angle delta.
    const QPoint delta = orientation == Qt::Vertical ? QPoint(0, angle) : QPoint(angle, 0);
    // The pixel delta stays empty and the phase is NoScrollPhase, as with a plain notched mouse
    // wheel, so only the angle can tell the display how far it was turned.
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      inverted);
    QApplication::sendEvent(&widget, &event);
    // Qt offers a wheel event that a widget ignores to its parent, so the accepted flag tells
    // whether the display kept the turn for itself.
    return event.isAccepted();
}

// The contents as painted, without the frame: pixel (0, 0) of the result is the first pixel inside
// the bevel. RGB32 makes each pixel opaque, so that pixel() can be compared directly with an
// opaque QRgb. The crop uses widget coordinates as image pixels, which agree at a device pixel
// ratio of 1.
QImage shown(DotMatrixDisplay& display)
{
    return display.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(display.contentsRect());
}

// Counts exact matches only, alpha included, so a blended or antialiased pixel does not count.
int countPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

} // namespace

// Qt Test runs the private slots in turn, with init() before and cleanup() after each test and
// each data row, so no cursor, focus or wheel fraction is carried from one case to the next. The
// tests feed mouse, key and wheel events to the display, then check its signals, its cursor cell
// and, in the last test, its pixels.
class TestDotMatrixInput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void plainDisplayIsNoInput();
    void cellsAreHitTested();
    void wheelStepsInWholeNotches_data();
    void wheelStepsInWholeNotches();
    void wheelElsewhereIsLeftToTheParent_data();
    void wheelElsewhereIsLeftToTheParent();
    void clickSelectsADigit();
    void keys_data();
    void keys();
    void doubleClickRequestsAnEdit();
    void cursorAndFocusShowOnlyWithFocus();

private:
    // Has no parent; init() creates it and cleanup() deletes it.
    DotMatrixDisplay* m_display = nullptr;
};

void TestDotMatrixInput::init()
{
    m_display = new DotMatrixDisplay;
    // The geometry checks count on the natural size, where all 14 cells fit exactly.
    m_display->resize(m_display->sizeHint());
    m_display->setText(QStringLiteral("0145.500.0"));
    // This call is what turns the display into an input; plainDisplayIsNoInput() leaves it out to
    // show the difference.
    m_display->setSelectableCells(DigitCells);
    m_display->show();
    // If this fails, Qt Test skips the test function itself but still runs cleanup().
    QVERIFY(QTest::qWaitForWindowExposed(m_display));
}

void TestDotMatrixInput::cleanup()
{
    // Runs after a failed test as well, where a QCOMPARE has returned early, so the display is not
    // leaked.
    delete m_display;
    m_display = nullptr;
}

// Same text and size as the fixture's display, but no selectable cells: the wheel, a double click
// and Return must all pass without a signal, and the cursor stays at -1, which means none.
void TestDotMatrixInput::plainDisplayIsNoInput()
{
    DotMatrixDisplay plain;
    plain.resize(plain.sizeHint());
    plain.setText(QStringLiteral("0145.500.0"));
    QCOMPARE(plain.focusPolicy(), Qt::NoFocus);
    QSignalSpy steps(&plain, &DotMatrixDisplay::cellStepped);
    QSignalSpy edits(&plain, &DotMatrixDisplay::editRequested);
    QVERIFY(!turnWheel(plain, plain.cellRect(3).center(), 120));
    QTest::mouseDClick(&plain, Qt::LeftButton, {}, plain.cellRect(3).center());
    QTest::keyClick(&plain, Qt::Key_Return);
    QCOMPARE(steps.size(), 0);
    QCOMPARE(edits.size(), 0);
    QCOMPARE(plain.cursorCell(), -1);
    // The counterpart: with selectable cells set, the display takes the focus by click and by Tab.
    QCOMPARE(m_display->focusPolicy(), Qt::StrongFocus);
}

void TestDotMatrixInput::cellsAreHitTested()
{
    // 84 dots across hold 14 cells of 6 dots, after a one-dot margin.
    for (int cell = 0; cell < 14; ++cell) {
        // Cell n starts at dot 1 + 6 * n. Cell 13 thus starts at dot 79, and with 84 dots the last
        // is dot 83, which leaves it 5 columns instead of 6.
        const QRect rect = m_display->cellRect(cell);
        // The last cell ends at the edge, without the dark column after it.
        QCOMPARE(rect.width(), cell < 13 ? 6 * Style::DotPitch : 5 * Style::DotPitch);
        // Opposite corners are tested because QRect's bottomRight() is the last pixel inside:
        // cellAt() has to undo cellRect() up to the very edge, with neither a gap nor an overlap
        // between neighbours.
        QCOMPARE(m_display->cellAt(rect.topLeft()), cell);
        QCOMPARE(m_display->cellAt(rect.bottomRight()), cell);
    }
    // An index outside 0..13 gives a null rectangle, just as a point outside the cells gives index
    // -1 below.
    QVERIFY(m_display->cellRect(14).isNull());
    QVERIFY(m_display->cellRect(-1).isNull());
    const QRect area = m_display->contentsRect();
    QCOMPARE(m_display->cellAt(area.topLeft()), -1); // the margin
    QCOMPARE(m_display->cellAt(QPoint(0, area.center().y())), -1); // the bevel
    QCOMPARE(m_display->cellAt(QPoint(area.right() + 1, 10)), -1); // the bevel on the right
    // The arrow pairs stand under their digits: the 1 kHz digit at 131..148 from the bevel's edge.
    QCOMPARE(m_display->cellRect(7).left(), 2 + (1 + 7 * 6) * Style::DotPitch);
}

void TestDotMatrixInput::wheelStepsInWholeNotches_data()
{
    // The angles are sent one event at a time, in eighths of a degree, so 120 is a notch of 15
    // degrees.
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QList<int>>("steps"); // one entry per cellStepped
    QTest::newRow("a notch up") << QList<int>{120} << false << QList<int>{1};
    QTest::newRow("a notch down") << QList<int>{-120} << false << QList<int>{-1};
    // One event gives one signal that carries the whole count, not a signal per notch.
    QTest::newRow("two notches at once") << QList<int>{240} << false << QList<int>{2};
    QTest::newRow("fine wheel, thirds of a notch") << QList<int>{40, 40, 40} << false << QList<int>{1};
    // 60 gives nothing yet; 60 + 90 = 150 gives a step and leaves 30; 30 + 90 = 120 gives the
    // second step.
    QTest::newRow("fractions carried over") << QList<int>{60, 90, 90} << false << QList<int>{1, 1};
    QTest::newRow("less than a notch") << QList<int>{100} << false << QList<int>{};
    // Were the 100 kept, 100 - 120 = -20 would be no step at all; dropped on the change of
    // direction, the -120 counts as a full notch down.
    QTest::newRow("a turn back drops the fraction") << QList<int>{100, -120} << false << QList<int>{-1};
    // The inverted flag says that the system has reversed the delta, so -120 here is a wheel
    // turned up and has to step up.
    QTest::newRow("inverted scrolling follows the wheel") << QList<int>{-120} << true << QList<int>{1};
}

void TestDotMatrixInput::wheelStepsInWholeNotches()
{
    QFETCH(QList<int>, angles);
    QFETCH(bool, inverted);
    QFETCH(QList<int>, steps);
    // Each cellStepped carries the cell as its first argument and the signed number of steps as
    // its second.
    QSignalSpy stepped(m_display, &DotMatrixDisplay::cellStepped);
    for (int angle : angles)
        QVERIFY(turnWheel(*m_display, m_display->cellRect(6).center(), angle, inverted));
    // Compared before the loop, since QCOMPARE leaves the function on a mismatch and at(i) below
    // needs that many entries.
    QCOMPARE(stepped.size(), steps.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QCOMPARE(stepped.at(i).at(0).toInt(), 6);
        QCOMPARE(stepped.at(i).at(1).toInt(), steps.at(i));
    }
    QCOMPARE(m_display->cursorCell(), -1); // the wheel does not move the cursor
}

void TestDotMatrixInput::wheelElsewhereIsLeftToTheParent_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<Qt::Orientation>("orientation");
    // In the fixture's text cell 4 is a point, and cell 12 lies past its ten characters; cell 2 is
    // a digit, so in the last row only the direction can be the reason for the refusal.
    QTest::newRow("over a point") << 4 << Qt::Vertical;
    QTest::newRow("past the digits") << 12 << Qt::Vertical;
    QTest::newRow("sideways over a digit") << 2 << Qt::Horizontal;
}

void TestDotMatrixInput::wheelElsewhereIsLeftToTheParent()
{
    QFETCH(int, cell);
    QFETCH(Qt::Orientation, orientation);
    QSignalSpy stepped(m_display, &DotMatrixDisplay::cellStepped);
    // It is not enough that no step is reported: the event must also be left unaccepted, or a
    // scrolling parent would never get it.
    QVERIFY(!turnWheel(*m_display, m_display->cellRect(cell).center(), 120, false, orientation));
    QCOMPARE(stepped.size(), 0);
}

void TestDotMatrixInput::clickSelectsADigit()
{
    QSignalSpy moved(m_display, &DotMatrixDisplay::cursorCellChanged);
    // One left click both sets the cursor and takes the keyboard focus, so that the cursor keys
    // work straight after it.
    QTest::mouseClick(m_display, Qt::LeftButton, {}, m_display->cellRect(5).center());
    QCOMPARE(m_display->cursorCell(), 5);
    QVERIFY(m_display->hasFocus());
    // A point cannot be selected, nor can the right button select.
    QTest::mouseClick(m_display, Qt::LeftButton, {}, m_display->cellRect(4).center());
    QTest::mouseClick(m_display, Qt::RightButton, {}, m_display->cellRect(1).center());
    QCOMPARE(m_display->cursorCell(), 5);
    // Three clicks but one signal: the two refused ones neither move the cursor nor report a
    // change.
    QCOMPARE(moved.size(), 1);
}

void TestDotMatrixInput::keys_data()
{
    // The cursor cell before the key press, -1 for none; "cursor" is where it has to be
    // afterwards. The row values are cast to int and to KeyboardModifiers because QFETCH needs the
    // exact type of the column.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("steps"); // 0: no step
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("edit");
    const Qt::KeyboardModifiers none;
    QTest::newRow("Up") << 5 << int(Qt::Key_Up) << none << 1 << 5 << false;
    QTest::newRow("Down") << 5 << int(Qt::Key_Down) << none << -1 << 5 << false;
    QTest::newRow("PageUp") << 5 << int(Qt::Key_PageUp) << none << 10 << 5 << false;
    QTest::newRow("PageDown") << 5 << int(Qt::Key_PageDown) << none << -10 << 5 << false;
    // The keypad modifier only tells where the key sits and has to be ignored, whereas Ctrl,
    // further down, makes it a different key.
    QTest::newRow("keypad Up") << 5 << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1 << 5 << false;
    // The points are cells 4 and 8, so Left from 5 lands on 3, and Right from 7 lands on 9.
    QTest::newRow("Left skips the point") << 5 << int(Qt::Key_Left) << none << 0 << 3 << false;
    QTest::newRow("Right skips the point") << 7 << int(Qt::Key_Right) << none << 0 << 9 << false;
    QTest::newRow("Left stops at the first") << 0 << int(Qt::Key_Left) << none << 0 << 0 << false;
    QTest::newRow("Right stops at the last") << 9 << int(Qt::Key_Right) << none << 0 << 9 << false;
    // Without a cursor, Right enters at the first selectable cell, while Up has no digit to step
    // and leaves the cursor unset.
    QTest::newRow("Right with no cursor") << -1 << int(Qt::Key_Right) << none << 0 << 0 << false;
    QTest::newRow("Up with no cursor") << -1 << int(Qt::Key_Up) << none << 0 << -1 << false;
    QTest::newRow("Enter") << 5 << int(Qt::Key_Enter) << none << 0 << 5 << true;
    QTest::newRow("Return") << 5 << int(Qt::Key_Return) << none << 0 << 5 << true;
    QTest::newRow("F2") << 5 << int(Qt::Key_F2) << none << 0 << 5 << true;
    QTest::newRow("Ctrl+Up is not a step")
        << 5 << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 5 << false;
    QTest::newRow("a digit key is not an edit") << 5 << int(Qt::Key_4) << none << 0 << 5 << false;
}

void TestDotMatrixInput::keys()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, steps);
    QFETCH(int, cursor);
    QFETCH(bool, edit);
    // Set before the key is sent, so each row starts from its own cell.
    m_display->setCursorCell(from);
    QSignalSpy stepped(m_display, &DotMatrixDisplay::cellStepped);
    QSignalSpy edits(m_display, &DotMatrixDisplay::editRequested);
    QTest::keyClick(m_display, Qt::Key(key), modifiers);
    // A page key is one signal with 10 or -10, not ten signals, so the count is 1 for every row
    // that steps.
    QCOMPARE(stepped.size(), steps == 0 ? 0 : 1);
    if (steps != 0) {
        // The step belongs to the cell where the cursor stood, and the cursor does not move with
        // it.
        QCOMPARE(stepped.first().at(0).toInt(), from);
        QCOMPARE(stepped.first().at(1).toInt(), steps);
    }
    QCOMPARE(m_display->cursorCell(), cursor);
    QCOMPARE(edits.size(), edit ? 1 : 0);
}

void TestDotMatrixInput::doubleClickRequestsAnEdit()
{
    QSignalSpy edits(m_display, &DotMatrixDisplay::editRequested);
    QTest::mouseDClick(m_display, Qt::LeftButton, {}, m_display->cellRect(9).center());
    // A simulated double click is made of several presses and releases, yet it must ask for one
    // edit only and leave the cursor on the cell that was hit.
    QCOMPARE(edits.size(), 1);
    QCOMPARE(m_display->cursorCell(), 9);
}

void TestDotMatrixInput::cursorAndFocusShowOnlyWithFocus()
{
    // A widget has the keyboard focus only while its window is the active one, so being exposed,
    // as init() ensures, is not enough here.
    m_display->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_display));
    m_display->setCursorCell(5);
    // The cursor cell is still 5; only the focus is gone, and with it the cursor and the focus
    // line have to vanish from the picture.
    m_display->clearFocus();
    const QImage unfocused = shown(*m_display);
    QCOMPARE(countPixels(unfocused, Style::CursorDot), 0);
    QCOMPARE(countPixels(unfocused, Style::FocusLine), 0);

    m_display->setFocus(Qt::TabFocusReason);
    QVERIFY(m_display->hasFocus());
    const QImage focused = shown(*m_display);
    // Five cursor dots of 2 x 2 pixels, under the cursor cell, below the characters.
    QCOMPARE(countPixels(focused, Style::CursorDot), 5 * Style::DotSize * Style::DotSize);
    // cellRect() is in widget coordinates, but shown() has cut the frame off, so the cell is
    // shifted by the same offset.
    const QRect cell = m_display->cellRect(5).translated(-m_display->contentsRect().topLeft());
    // The cursor's dots lie nine dot rows below the top margin. The pixel tested one pitch in from
    // the cell's left edge belongs to the second of the five dots.
    const int cursorRow = (Style::TopMarginDots + 9) * Style::DotPitch;
    QCOMPARE(focused.pixel(cell.left() + Style::DotPitch, cursorRow), Style::CursorDot);
    // A line round the inside of the bevel, and the characters' dots as they were.
    QCOMPARE(focused.pixel(0, 0), Style::FocusLine);
    QCOMPARE(focused.pixel(focused.width() - 1, focused.height() - 1), Style::FocusLine);
    // An equal count of lit dots shows that neither the focus line nor the cursor is painted over
    // a character.
    QCOMPARE(countPixels(focused, Style::LitDot), countPixels(unfocused, Style::LitDot));

    // Moving the cursor must repaint the cell it leaves: the pixel that was a cursor dot under
    // cell 5 is background again.
    m_display->setCursorCell(9);
    QCOMPARE(shown(*m_display).pixel(cell.left() + Style::DotPitch, cursorRow), Style::Background);
}

// Supplies a main() with a QApplication, which widgets need. The .moc include has to follow
// because a Q_OBJECT class defined in a .cpp file has its meta-object code compiled in there.
QTEST_MAIN(TestDotMatrixInput)
#include "tst_DotMatrixInput.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning on the frequency display itself, with real wheel, mouse and key events, against the
// virtual receiver on a pseudo-terminal: the frames on the wire are the check.

#include "tests/e2e/ConnectedWindow.h"

#include "frequency/BandPlan.h"
#include "frequency/FrequencyInput.h"
#include "frequency/FrequencyText.h"
#include "link/CivFrame.h"
#include "platform/widgets/DotMatrixDisplay.h"
#include "platform/widgets/InlineEditor.h"
#include "platform/widgets/Knob.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QtMath>

#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace {

// Each test builds a ShownRig, acts on the display, its editor or the knob, and compares the
// set-frequency frames captured on the line with frames built from the expected frequency.
// Expected values are in units of 100 Hz, so 1'455'000 stands for 145.5 MHz. Results that pass
// through the radio arrive by way of the event loop and are polled, while a test that expects
// silence waits a fixed time before it looks at the wire. The rig clears the capture at the end of
// its setup, so whatever is found there later came from the test's own actions.
constexpr int GHzCell = 0;

// The set-frequency frames among what the program sent, as spaced hex.
QList<QByteArray> setFrames(const VirtualRadio& line)
{
    QList<QByteArray> frames;
    for (const QByteArray& frame : line.framesSent()) {
        // The command byte stands at index 4, so a frame of four bytes or fewer is passed over
        // before at(4) could read beyond its end.
        if (frame.size() > 4 && quint8(frame.at(4)) == CivFrame::SetFrequency)
            frames.append(hex(frame));
    }
    return frames;
}

// Takes frequencies in units of 100 Hz and gives the same spaced hex as setFrames(), so the two
// lists compare directly: number, order and content of the frames all count.
QList<QByteArray> expectedFrames(const QList<qint32>& units)
{
    QList<QByteArray> frames;
    for (qint32 unit : units)
        frames.append(hex(CivFrame::setFrequency(unit)));
    return frames;
}

// A connected window, shown and active so that focus and keys behave as on a desktop.
struct ShownRig : RadioAndWindow
{
    // The radio is tuned before the switch is flicked, so the connection finds this frequency
    // there and the test has a known starting point.
    explicit ShownRig(qint64 hertz = 145'500'000)
    {
        line.radio.tune(hertz);
        flickSwitch();
        window->show();
        // Kept as a flag because a QVERIFY here would return from the constructor alone and let
        // the test run on. A test therefore checks ready before it does anything else with the
        // rig.
        ready = probe->FOpen() && QTest::qWaitForWindowActive(window.get());
        display = probe->control<DotMatrixDisplay>("ledOpFreq");
        editor = probe->control<InlineEditor>("edFrequency");
        // Lets traffic left over from connecting and showing the window reach the wire before the
        // capture is cleared. Without the wait a late frame would count as the test's own.
        QTest::qWait(50);
        line.clearWire();
    }

    // The angle is in Qt's eighths of a degree, 120 to a notch. sendEvent() returns after the
    // display has handled the event, so a change that needs no answer from the radio can be
    // compared at once.
    void wheel(int cell, int angle)
    {
        const QPoint at = display->cellRect(cell).center();
        QWheelEvent event(at, display->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(display, &event);
    }
    void click(int cell) { QTest::mouseClick(display, Qt::LeftButton, {}, display->cellRect(cell).center()); }
    // A key goes where the focus is, as the keyboard's would.
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // The focus widget is looked up anew at each press, so a key that opens or closes the
        // editor sends the next one to the right place. With no active window it would be null,
        // which is what ready guards against.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    // Opens the editor by a double click on the 1 MHz digit and leaves the text unconfirmed: the
    // caller presses Return or Escape. The Backspace matters most for an empty text, where no
    // typed character would replace the selection and Return would enter the displayed frequency.
    void type(const QString& text)
    {
        QTest::mouseDClick(display, Qt::LeftButton, {}, display->cellRect(3).center());
        // The editor opens with the display's text selected: a key replaces it.
        key(Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    bool ready = false; // connected, shown and active
    DotMatrixDisplay* display = nullptr;
    InlineEditor* editor = nullptr;
};

} // namespace

// Qt Test runs a slot once for each row that its _data partner adds. The slots build their own rig
// each time, so no tuning, focus or band setting carries over from one row to the next.
class TestDisplayTuning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wheelOverADigit_data();
    void wheelOverADigit();
    void fineWheelStepsOnceANotch();
    void wheelOverTheGHzDigit();
    void refusedStepSendsNothing();
    void digitCursorKeys_data();
    void digitCursorKeys();
    void focusByTab();
    void typedFrequency_data();
    void typedFrequency();
    void ghzFrequencyRefusedInWords();
    void refusedTextCanBeMended();
    void refusalClearsOnlyItsOwnText_data();
    void refusalClearsOnlyItsOwnText();
    void keySeriesCutShort_data();
    void keySeriesCutShort();
    void escapeAndFocusLossSendNothing();
    void simulationTunesTheSimulatedFrequency();
    void knobClickTunesNothing();
    void knobDetentIsOneStep_data();
    void knobDetentIsOneStep();
};

void TestDisplayTuning::initTestCase()
{
    // Made only to find out whether a pseudo-terminal can be had. A skip in initTestCase() skips
    // all the tests of the class, so they don't fail one by one on such a machine.
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void TestDisplayTuning::wheelOverADigit_data()
{
    // A cell is a character position in a text such as 0145.500.0, points included: 0 is the GHz
    // digit, 1 to 3 are 100, 10 and 1 MHz, 5 to 7 are 100, 10 and 1 kHz, and 9 is 100 Hz. Cells 4
    // and 8 are the points.
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QList<qint32>>("units"); // the set frames, in order
    QTest::newRow("100 MHz up") << 1 << 120 << QList<qint32>{2'455'000};
    QTest::newRow("10 MHz down") << 2 << -120 << QList<qint32>{1'355'000};
    // Two notches in one event are one tune of two steps.
    QTest::newRow("1 MHz up, two notches at once") << 3 << 240 << QList<qint32>{1'475'000};
    QTest::newRow("100 kHz up") << 5 << 120 << QList<qint32>{1'456'000};
    QTest::newRow("10 kHz down") << 6 << -120 << QList<qint32>{1'454'900};
    QTest::newRow("1 kHz up") << 7 << 120 << QList<qint32>{1'455'010};
    // One step here is one unit, the finest the expected values can express: 1'455'000 - 1 =
    // 1'454'999, with a borrow through all the lower digits.
    QTest::newRow("100 Hz down") << 9 << -120 << QList<qint32>{1'454'999};
    QTest::newRow("over a point") << 4 << 120 << QList<qint32>{};
}

void TestDisplayTuning::wheelOverADigit()
{
    QFETCH(int, cell);
    QFETCH(int, angle);
    QFETCH(QList<qint32>, units);
    ShownRig rig;
    QVERIFY(rig.ready);
    rig.wheel(cell, angle);
    // An empty list means that no frame may go out. It has to be dealt with first, since
    // units.last() below needs at least one element.
    if (units.isEmpty()) {
        QTest::qWait(100);
        QVERIFY(rig.line.framesSent().isEmpty());
        return;
    }
    // Waits until the window has the new frequency, so that the frames and the radio's own
    // frequency can then be compared without polling.
    QTRY_COMPARE(rig.probe->FFreq(), qint64(units.last()) * 100);
    QCOMPARE(setFrames(rig.line), expectedFrames(units));
    QCOMPARE(rig.line.radio.frequency(), qint64(units.last()) * 100);
    QTRY_COMPARE(rig.probe->display(), frequencyText(units.last() * 100, false));
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestDisplayTuning::fineWheelStepsOnceANotch()
{
    ShownRig rig;
    QVERIFY(rig.ready);
    // Three turns of 40 add up to 120, one notch, and so to one 10 kHz step: 145.50 to 145.51 MHz.
    // The 100 sent afterwards also shows that no remainder of 20 or more was kept, as that would
    // complete a second notch.
    for (int i = 0; i < 3; ++i)
        rig.wheel(6, 40);
    QTRY_COMPARE(rig.probe->FFreq(), 145'510'000);
    rig.wheel(6, 100); // short of a notch
    QTest::qWait(100);
    QCOMPARE(setFrames(rig.line), expectedFrames({1'455'100}));
}

void TestDisplayTuning::wheelOverTheGHzDigit()
{
    ShownRig rig;
    QVERIFY(rig.ready);
    rig.wheel(GHzCell, 120);
    QCOMPARE(rig.probe->swGHz(), true);
    QTRY_COMPARE(rig.probe->display(), QStringLiteral("1145.500.0"));
    // The property counts the GHz in, 1'145'500'000 Hz, while the frequency sent to the radio
    // would stay at 145.5 MHz.
    QCOMPARE(rig.window->property("Frequency").toLongLong(), 1'145'500'000);
    rig.wheel(GHzCell, -120);
    QCOMPARE(rig.probe->swGHz(), false);
    QTRY_COMPARE(rig.probe->display(), QStringLiteral("0145.500.0"));
    // The band is the receiver's own switch: nothing to send.
    QTest::qWait(100);
    QVERIFY(rig.line.framesSent().isEmpty());
}

void TestDisplayTuning::refusedStepSendsNothing()
{
    ShownRig rig(950'000'000);
    QVERIFY(rig.ready);
    rig.wheel(1, 120); // to 1050 MHz: no step crosses into the other band
    QTest::qWait(100);
    QVERIFY(rig.line.framesSent().isEmpty());
    QCOMPARE(rig.probe->panel(3), QStringLiteral("Outside the bands 25-1000, 1025-2000 MHz"));
    // Ten steps of 10 MHz would reach 1050 MHz: PageUp goes all the way or not at all.
    rig.click(2);
    rig.key(Qt::Key_PageUp);
    QTest::qWait(100);
    QVERIFY(rig.line.framesSent().isEmpty());
    // Four steps reach 990 MHz.
    for (int i = 0; i < 4; ++i)
        rig.key(Qt::Key_Up);
    // 950 + 4 x 10 = 990 MHz. Reaching it also shows that the refused steps before left the
    // starting frequency as it was.
    QTRY_COMPARE(rig.probe->FFreq(), 990'000'000);
    QCOMPARE(rig.line.radio.frequency(), 990'000'000);
    // The refusals belong in the status panel; the recorder must have caught neither a message nor
    // an error.
    QVERIFY(rig.recorder.messages.isEmpty());
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestDisplayTuning::digitCursorKeys_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<qint32>>("units");
    QTest::newRow("Up") << 5 << QList<int>{Qt::Key_Up} << QList<qint32>{1'456'000};
    QTest::newRow("Down") << 5 << QList<int>{Qt::Key_Down} << QList<qint32>{1'454'000};
    // From cell 5 the cursor skips the point at cell 4 and lands on cell 3, the 1 MHz digit: 145.5
    // becomes 146.5 MHz.
    QTest::newRow("Left, then Up") << 5 << QList<int>{Qt::Key_Left, Qt::Key_Up} << QList<qint32>{1'465'000};
    // The same skip the other way, from cell 3 to the 100 kHz digit at cell 5: 145.5 becomes 145.4
    // MHz.
    QTest::newRow("Right, then Down") << 3 << QList<int>{Qt::Key_Right, Qt::Key_Down} << QList<qint32>{1'454'000};
    // Ten steps, as one tune.
    QTest::newRow("PageUp: ten steps") << 7 << QList<int>{Qt::Key_PageUp} << QList<qint32>{1'455'100};
    // Ten steps of 1 kHz take 10 kHz off, 145.50 to 145.49 MHz, and one frame is expected for
    // them.
    QTest::newRow("PageDown: ten steps") << 7 << QList<int>{Qt::Key_PageDown} << QList<qint32>{1'454'900};
}

void TestDisplayTuning::digitCursorKeys()
{
    QFETCH(int, clicked);
    QFETCH(QList<int>, keys);
    QFETCH(QList<qint32>, units);
    ShownRig rig;
    QVERIFY(rig.ready);
    rig.click(clicked);
    QVERIFY(rig.display->hasFocus());
    for (int key : keys)
        rig.key(key);
    QTRY_COMPARE(rig.probe->FFreq(), qint64(units.last()) * 100);
    QCOMPARE(setFrames(rig.line), expectedFrames(units));
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestDisplayTuning::focusByTab()
{
    ShownRig rig;
    QVERIFY(rig.ready);
    // The limit of 40 presses turns a display that Tab cannot reach into a failed check below
    // instead of an endless loop.
    for (int presses = 0; presses < 40 && !rig.display->hasFocus(); ++presses)
        rig.key(Qt::Key_Tab);
    QVERIFY(rig.display->hasFocus());
    // Before any click the cursor stands on the 1 MHz digit.
    rig.key(Qt::Key_Up);
    QTRY_COMPARE(rig.probe->FFreq(), 146'500'000);
    QCOMPARE(setFrames(rig.line), expectedFrames({1'465'000}));
}

void TestDisplayTuning::typedFrequency_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ghzBox"); // the GHz box (and the radio's switch) before typing
    QTest::addColumn<qint32>("units"); // -1: refused, nothing sent
    QTest::newRow("MHz") << "433.92" << false << 4'339'200;
    QTest::newRow("decimal comma") << "145,5" << false << 1'455'000;
    QTest::newRow("the display's form") << "0118.100.0" << false << 1'181'000;
    QTest::newRow("kHz") << "27500k" << false << 275'000;
    QTest::newRow("with a unit") << "162.55 MHz" << false << 1'625'500;
    // The frame carries the frequency within the band, without the GHz: 1200 MHz less 1000 is 200
    // MHz, or 2'000'000 units.
    QTest::newRow("GHz band, the switch on") << "1.2G" << true << 2'000'000;
    QTest::newRow("GHz band, the switch off") << "1200" << false << -1;
    QTest::newRow("lower band, the switch on") << "146.52" << true << -1;
    // A number without a unit may be MHz, as 433.92 is, or hertz as here: 144'300'000 Hz is
    // 1'443'000 units.
    QTest::newRow("plain hertz") << "144300000" << false << 1'443'000;
    QTest::newRow("empty") << "" << false << -1;
    QTest::newRow("negative") << "-145.5" << false << -1;
    QTest::newRow("two decimal points") << "145.5.5" << false << -1;
    QTest::newRow("letters") << "abc" << false << -1;
    QTest::newRow("below the bands") << "5 MHz" << false << -1;
    QTest::newRow("between the bands") << "1010" << false << -1;
    QTest::newRow("top of the lower band") << "999.9999" << false << 9'999'999;
    // The same frame as for 999.9999 MHz in the row above: on the wire the two differ by nothing,
    // and the GHz switch alone tells them apart.
    QTest::newRow("top of the GHz band") << "1999.9999" << true << 9'999'999;
    QTest::newRow("2 GHz") << "2000" << false << -1;
}

void TestDisplayTuning::typedFrequency()
{
    QFETCH(QString, text);
    QFETCH(bool, ghzBox);
    QFETCH(qint32, units);
    ShownRig rig;
    QVERIFY(rig.ready);
    // The radio's switch and the window's box are set separately, because the box sends nothing to
    // the radio. Setting one alone would leave the two in different bands.
    rig.line.radio.setGhz(ghzBox);
    rig.probe->setSwGHz(ghzBox);
    rig.type(text);
    QVERIFY(rig.editor->hasFocus());
    rig.key(Qt::Key_Return);
    // The band stays the radio's switch's, whatever was typed.
    QCOMPARE(rig.probe->swGHz(), ghzBox);
    if (units < 0) {
        QVERIFY(rig.editor->isVisible());
        QVERIFY(rig.editor->isInvalid());
        QVERIFY(!rig.probe->panel(3).isEmpty());
        // There are two kinds of refusal. Text the parser rejects must show the parser's own
        // error; a frequency it can read but the band does not allow, such as 1200 with the switch
        // off, must show the band plan's words. Should the band plan have no objection, value_or()
        // gives an empty text, which cannot match the panel just found to be filled.
        const FrequencyInput input = parseFrequencyInput(text);
        if (!input.ok())
            QCOMPARE(rig.probe->panel(3), input.error);
        else
            QCOMPARE(rig.probe->panel(3), BandPlan::refusal(input.hertz, ghzBox).value_or(QString()));
        QTest::qWait(100);
        QVERIFY(rig.line.framesSent().isEmpty());
        return;
    }
    // Return is handled before key() comes back, so the closed editor and the returned focus are
    // checked at once; the frame and the radio's answer are polled.
    QVERIFY(rig.editor->isHidden());
    QVERIFY(rig.display->hasFocus());
    QTRY_COMPARE(setFrames(rig.line), expectedFrames({units}));
    QTRY_COMPARE(rig.probe->FFreq(), qint64(units) * 100);
    QVERIFY(rig.recorder.errors.isEmpty());
}

// A GHz frequency typed with the switch off is refused in words that say what to do, and the
// display keeps the band the radio is in.
void TestDisplayTuning::ghzFrequencyRefusedInWords()
{
    ShownRig rig;
    QVERIFY(rig.ready);
    rig.type(QStringLiteral("1200"));
    rig.key(Qt::Key_Return);
    QCOMPARE(rig.probe->panel(3),
             QStringLiteral("1200.0000 MHz needs the radio's GHz switch on: set it, and the GHz box, first"));
    rig.key(Qt::Key_Escape);
    QTRY_COMPARE(rig.display->text(), QStringLiteral("0145.500.0"));
    // Neither the typed 1200 MHz nor an added GHz has got into the window's frequency.
    QCOMPARE(rig.window->property("Frequency").toLongLong(), 145'500'000);
}

void TestDisplayTuning::refusedTextCanBeMended()
{
    ShownRig rig;
    QVERIFY(rig.ready);
    rig.type(QStringLiteral("145.5.5"));
    rig.key(Qt::Key_Return);
    QVERIFY(rig.editor->isInvalid());
    // Two presses take away ".5", so "145.5.5" becomes "145.5", which reads as 145.5 MHz.
    rig.key(Qt::Key_Backspace);
    rig.key(Qt::Key_Backspace);
    QVERIFY(!rig.editor->isInvalid()); // typing takes the mark away
    rig.key(Qt::Key_Return);
    QVERIFY(rig.editor->isHidden());
    QTRY_COMPARE(setFrames(rig.line), expectedFrames({1'455'000}));
    // The accepted entry also takes the earlier refusal out of the status panel.
    QTRY_COMPARE(rig.probe->panel(3), QString());
}

void TestDisplayTuning::refusalClearsOnlyItsOwnText_data()
{
    QTest::addColumn<bool>("newerMessage");
    QTest::newRow("the refusal still shown") << false;
    QTest::newRow("another message shown since") << true;
}

void TestDisplayTuning::refusalClearsOnlyItsOwnText()
{
    QFETCH(bool, newerMessage);
    ShownRig rig;
    QVERIFY(rig.ready);
    rig.type(QStringLiteral("145.5.5"));
    rig.key(Qt::Key_Return);
    const QString refusal = rig.probe->panel(3);
    QVERIFY(!refusal.isEmpty());
    // Stays empty when no newer message is shown, so the last comparison then demands a cleared
    // panel. With a newer message it holds that text, which Escape has to leave alone.
    QString kept;
    if (newerMessage) {
        // Hints switched off: the status bar tells how to turn them on again.
        auto* hints = rig.probe->control<QAction>("mnuHints");
        // trigger() toggles the action, so the hints must be on before the next trigger can switch
        // them off and bring up the message.
        if (!hints->isChecked())
            hints->trigger();
        hints->trigger();
        kept = rig.probe->panel(3);
        QVERIFY(!kept.isEmpty() && kept != refusal);
    }
    // The menu action must not have taken the focus, or the Escape below would go to another
    // widget and the editor would stay open.
    QVERIFY(rig.editor->hasFocus());
    rig.key(Qt::Key_Escape);
    QVERIFY(rig.editor->isHidden());
    QCOMPARE(rig.probe->panel(3), kept);
}

void TestDisplayTuning::keySeriesCutShort_data()
{
    QTest::addColumn<bool>("switchedOff"); // else simulation begins
    QTest::newRow("switched off") << true;
    QTest::newRow("simulation on") << false;
}

// PageUp's steps each wait for a radio that does not answer; the series ends where the
// connection does, without an error and without another frame.
void TestDisplayTuning::keySeriesCutShort()
{
    QFETCH(bool, switchedOff);
    ShownRig rig;
    QVERIFY(rig.ready);
    rig.click(3); // the 1 MHz digit
    rig.line.radio.setSilent(true);
    // Stays at -1 until the timer has fired. The poll below for a count above zero thus waits for
    // the cut and also demands that something was sent before it.
    qsizetype framesAtTheCut = -1;
    // Set before the key press, so that the cut comes while PageUp is still waiting for the silent
    // radio.
    QTimer::singleShot(700, rig.window.get(), [&] {
        if (switchedOff)
            rig.flickSwitch();
        else
            rig.window->setProperty("Simulation", true);
        // Counted in the same callback, straight after the cut, so a frame sent by the cut itself
        // is included and one sent later makes the comparison fail.
        framesAtTheCut = rig.line.framesSent().size();
    });
    rig.key(Qt::Key_PageUp);
    QTRY_VERIFY(framesAtTheCut > 0);
    QTest::qWait(1200);
    QCOMPARE(rig.line.framesSent().size(), framesAtTheCut);
    // Fewer frames than the ten steps of a PageUp: the series did not run to its end.
    QVERIFY(setFrames(rig.line).size() < 10);
    // Switching off closes the connection, whereas simulation leaves it open.
    QCOMPARE(rig.probe->FOpen(), !switchedOff);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestDisplayTuning::escapeAndFocusLossSendNothing()
{
    ShownRig rig;
    QVERIFY(rig.ready);
    rig.click(3);
    rig.key(Qt::Key_F2);
    QVERIFY(rig.editor->isVisible());
    // F2 opens the editor on the display's present text. The characters typed next are dropped by
    // Escape, which gives the focus back to the display.
    QCOMPARE(rig.editor->text(), QStringLiteral("0145.500.0"));
    QTest::keyClicks(rig.editor, QStringLiteral("433.92"));
    rig.key(Qt::Key_Escape);
    QVERIFY(rig.editor->isHidden());
    QVERIFY(rig.display->hasFocus());

    rig.key(Qt::Key_Enter);
    QVERIFY(rig.editor->hasFocus());
    QTest::keyClicks(rig.editor, QStringLiteral("433.92"));
    // Leaving by Tab drops the text just as Escape does, but the focus goes to another widget and
    // not back to the display.
    rig.key(Qt::Key_Tab); // the focus moves on
    QVERIFY(rig.editor->isHidden());
    QVERIFY(!rig.display->hasFocus());

    QTest::qWait(100);
    QVERIFY(rig.line.framesSent().isEmpty());
    QCOMPARE(rig.probe->FFreq(), 145'500'000);
}

void TestDisplayTuning::simulationTunesTheSimulatedFrequency()
{
    ShownRig rig;
    QVERIFY(rig.ready);
    rig.window->setProperty("Simulation", true);
    // Simulation starts from a frequency of its own, not from the radio's 145.5 MHz. The changes
    // below are compared without polling, since no answer from the radio is needed.
    QCOMPARE(rig.probe->FSimFreq(), 1'420'000'000);
    rig.wheel(3, 120);
    QCOMPARE(rig.probe->FSimFreq(), 1'421'000'000);
    // While simulating, the GHz digit takes 1 GHz off the simulated frequency, 1421 to 421 MHz,
    // and leaves the GHz box alone, as the last check confirms.
    rig.wheel(GHzCell, -120);
    QCOMPARE(rig.probe->FSimFreq(), 421'000'000);
    rig.click(7);
    rig.key(Qt::Key_PageUp);
    QCOMPARE(rig.probe->FSimFreq(), 421'010'000);
    rig.type(QStringLiteral("433.92"));
    rig.key(Qt::Key_Return);
    QVERIFY(rig.editor->isHidden());
    QCOMPARE(rig.probe->FSimFreq(), 433'920'000);
    // Out of the bands is no matter while simulating.
    rig.type(QStringLiteral("5 MHz"));
    rig.key(Qt::Key_Return);
    QCOMPARE(rig.probe->FSimFreq(), 5'000'000);

    QTest::qWait(150);
    QVERIFY(rig.line.framesSent().isEmpty());
    // The radio's frequency has come through the whole simulation unchanged.
    QCOMPARE(rig.probe->FFreq(), 145'500'000);
    QCOMPARE(rig.probe->swGHz(), false);
}

// The knob on the window, as the operator turns it: a click alone tunes nothing, wherever it
// lands on the dial.
void TestDisplayTuning::knobClickTunesNothing()
{
    ShownRig rig;
    QVERIFY(rig.ready);
    auto* knob = rig.probe->control<Knob>("knobFreq");
    const QRect dial = knob->rect();
    // The points lie 4 pixels inside the left, bottom and right edges. A dial that turned to meet
    // the pointer would tune at one or more of them.
    for (const QPoint at : {QPoint(dial.left() + 4, dial.center().y()), QPoint(dial.center().x(), dial.bottom() - 4),
                            QPoint(dial.right() - 4, dial.center().y())})
        QTest::mouseClick(knob, Qt::LeftButton, {}, at);
    QTest::qWait(300);
    QCOMPARE(setFrames(rig.line), QList<QByteArray>());
    QCOMPARE(rig.probe->FFreq(), 145'500'000);
}

void TestDisplayTuning::knobDetentIsOneStep_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("detents");
    QTest::newRow("a drag of three detents clockwise") << "drag" << 3;
    QTest::newRow("a drag of two detents anticlockwise") << "drag" << -2;
    QTest::newRow("one wheel notch up") << "wheel" << 1;
    QTest::newRow("one wheel notch down") << "wheel" << -1;
    QTest::newRow("Up on the knob") << "key" << 1;
}

// Each detent is one step of the digit under the display's cursor (the 1 MHz digit before any
// click), never more.
void TestDisplayTuning::knobDetentIsOneStep()
{
    QFETCH(QString, how);
    QFETCH(int, detents);
    ShownRig rig;
    QVERIFY(rig.ready);
    auto* knob = rig.probe->control<Knob>("knobFreq");
    const QPointF centre = QRectF(knob->rect()).center();
    if (how == QLatin1String("drag")) {
        const qreal radius = knob->width() / 2.0 - 3;
        // Gives the point on the rim at an angle counted clockwise from the top. Angle zero of cos
        // and sin points right and y grows downwards, hence the 90 taken off: 0 gives (0, -1),
        // straight up, and 90 gives (1, 0), to the right.
        const auto at = [&](qreal degreesFromTop) {
            const qreal radians = qDegreesToRadians(degreesFromTop - 90);
            return (centre + QPointF(std::cos(radians), std::sin(radians)) * radius).toPoint();
        };
        // Half a detent past the last, so that the pixel grid cannot take one away.
        const qreal sweep = (qAbs(detents) + 0.5) * Knob::detentDegrees() * (detents < 0 ? -1 : 1);
        QTest::mousePress(knob, Qt::LeftButton, {}, at(0));
        constexpr int Moves = 20;
        // The pointer follows the rim in twentieths of the sweep, so the direction of turning
        // stays plain. One long jump could as well be a turn the other way round.
        for (int move = 1; move <= Moves; ++move)
            QTest::mouseMove(knob, at(sweep * move / Moves));
        QTest::mouseRelease(knob, Qt::LeftButton, {}, at(sweep));
    } else if (how == QLatin1String("wheel")) {
        QWheelEvent wheel(centre, knob->mapToGlobal(centre), {}, {0, 120 * detents}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(knob, &wheel);
    } else {
        knob->setFocus(Qt::TabFocusReason);
        rig.key(Qt::Key_Up);
    }
    // One detent is 1 MHz here: three clockwise give 148.5 MHz, two anticlockwise 143.5 MHz.
    const qint64 expected = 145'500'000 + qint64(detents) * 1'000'000;
    QTRY_COMPARE(rig.probe->FFreq(), expected);
    // Frames are counted only after the link's queue has run empty, or one still waiting would be
    // missed.
    QTRY_COMPARE(rig.probe->link()->pendingRequests(), 0);
    // Tunes still queued may be taken together, never more than one a detent.
    const QList<QByteArray> frames = setFrames(rig.line);
    QVERIFY2(!frames.isEmpty() && frames.size() <= qAbs(detents), qPrintable(QString::number(frames.size())));
    // However many tunes were merged, the last frame has to carry the final frequency, in units of
    // 100 Hz.
    QCOMPARE(frames.last(), hex(CivFrame::setFrequency(qint32(expected / 100))));
    QVERIFY(rig.recorder.errors.isEmpty());
}

QTEST_MAIN(TestDisplayTuning)
#include "tst_DisplayTuning.moc"

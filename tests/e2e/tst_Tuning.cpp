// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning from code and from the arrows, the mode selector, the knob and simulation, against the
// virtual receiver on a pseudo-terminal.

#include "tests/e2e/ConnectedWindow.h"

#include "link/CivFrame.h"
#include "link/ReceiverLink.h"
#include "platform/serial/ComPort.h"
#include "platform/widgets/ArrowPair.h"
#include "platform/widgets/DotMatrixDisplay.h"
#include "platform/widgets/Knob.h"
#include "platform/widgets/RadioGroup.h"
#include "tools/virtual-r7000/CivCodec.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <memory>

namespace {

QByteArray setFrequencyFrame(const char* digits)
{
    return hex(QByteArray::fromHex(QByteArray("FEFE08010500") + digits + "FD"));
}

QAbstractButton* arrow(ReceiverProbe& probe, const char* pair, const char* which)
{
    return probe.control<ArrowPair>(pair)->findChild<QAbstractButton*>(QLatin1String(which));
}

// A point on the knob at an angle clockwise from its bottom.
QPoint knobPoint(const QWidget* knob, qreal degrees)
{
    const qreal radius = knob->width() / 3.0;
    const qreal radians = qDegreesToRadians(degrees);
    return QPoint(qRound(knob->width() / 2.0 - std::sin(radians) * radius),
                  qRound(knob->height() / 2.0 + std::cos(radians) * radius));
}

} // namespace

class TestTuning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writingFrequencyWhileConnected_data();
    void writingFrequencyWhileConnected();
    void frequencyWithoutRadio();
    void readingFrequency();
    void arrowPressTunesAndDisplayFollows();
    void stepsAddTheirStep();
    void heldArrowRepeats();
    void refusedSteps_data();
    void refusedSteps();
    void ghzArrow();
    void knobIsTheTuningDial();
    void simulationMenu_data();
    void simulationMenu();
    void simulationCheckBox();
    void displayFollowsSimulation();
    void switchedOffWhileSimulating();
    void operatorModeClickSendsOneFrame();
    void modeClickWhileSimulatingSendsNothing();
    void windowClosedDuringTuningWait();
    void waitEndsWhenPortCloses();
    void pressDuringAWaitEndsWithIt();
};

void TestTuning::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void TestTuning::writingFrequencyWhileConnected_data()
{
    QTest::addColumn<qint64>("hertz");
    QTest::addColumn<QByteArray>("frame"); // empty: nothing is sent
    QTest::addColumn<bool>("ghz");
    QTest::newRow("25 MHz") << qint64(25'000'000) << setFrequencyFrame("00002500") << false;
    QTest::newRow("just below the lower band") << qint64(24'999'999) << QByteArray() << false;
    QTest::newRow("999.999.8 MHz") << qint64(999'999'849) << setFrequencyFrame("98999909") << false;
    QTest::newRow("top of the lower band, 999.999.9 MHz")
        << qint64(999'999'900) << setFrequencyFrame("99999909") << false;
    QTest::newRow("last hertz of the lower band") << qint64(999'999'999) << setFrequencyFrame("99999909") << false;
    QTest::newRow("1 GHz") << qint64(1'000'000'000) << QByteArray() << false;
    QTest::newRow("1025 MHz") << qint64(1'025'000'000) << setFrequencyFrame("00002500") << true;
    QTest::newRow("just below the GHz band") << qint64(1'024'999'999) << QByteArray() << false;
    QTest::newRow("1999.999.8 MHz") << qint64(1'999'999'849) << setFrequencyFrame("98999909") << true;
    QTest::newRow("top of the GHz band, 1999.999.9 MHz")
        << qint64(1'999'999'900) << setFrequencyFrame("99999909") << true;
    QTest::newRow("2 GHz") << qint64(2'000'000'000) << QByteArray() << false;
    QTest::newRow("10 and 1 Hz to the nearest 100 Hz") << qint64(145'500'049) << setFrequencyFrame("00504501") << false;
    QTest::newRow("half a step up") << qint64(145'500'050) << setFrequencyFrame("01504501") << false;
}

void TestTuning::writingFrequencyWhileConnected()
{
    QFETCH(qint64, hertz);
    QFETCH(QByteArray, frame);
    QFETCH(bool, ghz);
    RadioAndWindow rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.line.clearWire();
    const QString display = rig.probe->display();

    rig.window->setProperty("Frequency", hertz);
    if (frame.isEmpty()) {
        QTest::qWait(100);
        QVERIFY(rig.line.framesSent().isEmpty());
        QCOMPARE(rig.probe->swGHz(), false);
        QCOMPARE(rig.probe->display(), display);
        return;
    }
    // The set frame, then the query's two read frames.
    QTRY_COMPARE(rig.line.framesSent().size(), 3);
    QCOMPARE(hex(rig.line.framesSent().first()), frame);
    QCOMPARE(rig.probe->swGHz(), ghz);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestTuning::frequencyWithoutRadio()
{
    RadioAndWindow rig;
    // Neither simulating nor connected: held, shown plainly, nothing sent.
    rig.window->setProperty("Frequency", qint64(145'500'000));
    QCOMPARE(rig.probe->FSimFreq(), 145'500'000);
    QCOMPARE(rig.probe->display(), QStringLiteral("145500000"));

    rig.window->setProperty("Simulation", true);
    rig.window->setProperty("Frequency", qint64(-5));
    QCOMPARE(rig.probe->FSimFreq(), -5);
    QCOMPARE(rig.probe->display(), QStringLiteral("-5"));
    rig.window->setProperty("Frequency", qint64(3'000'000'000));
    QCOMPARE(rig.probe->display(), QStringLiteral("3000000000"));
    QVERIFY(rig.line.framesSent().isEmpty());
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestTuning::readingFrequency()
{
    RadioAndWindow rig;
    // Neither simulating nor connected: the held frequency, display untouched.
    QCOMPARE(rig.window->property("Frequency").toLongLong(), 1'420'000'000);
    QCOMPARE(rig.probe->display(), QStringLiteral("Off"));

    // Simulating: the held frequency, and the display shows it.
    rig.window->setProperty("Simulation", true);
    QCOMPARE(rig.window->property("Frequency").toLongLong(), 1'420'000'000);
    QCOMPARE(rig.probe->display(), QStringLiteral("1420000000"));
    rig.window->setProperty("Simulation", false);

    // Connected: the radio's frequency, plus 1 GHz with the band switch set.
    rig.line.radio.tune(420'000'000);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.probe->setSwGHz(true);
    QCOMPARE(rig.window->property("Frequency").toLongLong(), 1'420'000'000);
    rig.probe->setSwGHz(false);
    QCOMPARE(rig.window->property("Frequency").toLongLong(), 420'000'000);
}

void TestTuning::arrowPressTunesAndDisplayFollows()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'500'000);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.line.clearWire();

    arrow(*rig.probe, "frequd1Meg", "up")->click();
    QTRY_COMPARE(hex(rig.line.framesSent().value(0)), hex(QByteArray::fromHex("FEFE0801050000504601FD")));
    // The query's second reply may land after its wait: FFreq follows within moments.
    QTRY_COMPARE(rig.probe->FFreq(), 146'500'000);
    QTRY_COMPARE(rig.probe->display(), QStringLiteral("0146.500.0"));
    QCOMPARE(rig.line.radio.frequency(), 146'500'000);

    // A down press on the 100 Hz digit.
    arrow(*rig.probe, "frequd100", "down")->click();
    QTRY_COMPARE(rig.probe->FFreq(), 146'499'900);
    QTRY_COMPARE(rig.probe->display(), QStringLiteral("0146.499.9"));
}

void TestTuning::stepsAddTheirStep()
{
    RadioAndWindow rig;
    rig.line.radio.tune(100'000'000);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    // Presses an operator makes, each after the display has caught up with the last.
    QAbstractButton* up = arrow(*rig.probe, "frequd10K", "up");
    for (int i = 1; i <= 40; ++i) {
        up->click();
        QTRY_COMPARE(rig.probe->FFreq(), 100'000'000 + i * 10'000);
    }
    arrow(*rig.probe, "frequd10K", "down")->click();
    QTRY_COMPARE(rig.probe->FFreq(), 100'390'000);
    QCOMPARE(rig.line.radio.frequency(), 100'390'000);
}

void TestTuning::heldArrowRepeats()
{
    RadioAndWindow rig;
    rig.line.radio.tune(100'000'000);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.window->show();
    QAbstractButton* up = arrow(*rig.probe, "frequp100K", "up");
    QTest::mousePress(up, Qt::LeftButton);
    QTest::qWait(1200);
    QTest::mouseRelease(up, Qt::LeftButton);
    QTest::qWait(200);
    // The press and its repeats each stepped 100 kHz.
    const qint64 steps = (rig.probe->FFreq() - 100'000'000) / 100'000;
    QVERIFY2(steps >= 3, qPrintable(QString::number(steps)));
    QCOMPARE(rig.probe->FFreq() % 100'000, 0);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestTuning::refusedSteps_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<QByteArray>("pair");
    QTest::addColumn<QByteArray>("direction");
    QTest::newRow("up to exactly 1 GHz") << qint64(900'000'000) << QByteArray("frequd100Meg") << QByteArray("up");
    QTest::newRow("up past 1 GHz from 999.9 MHz")
        << qint64(999'900'000) << QByteArray("frequd100Meg") << QByteArray("up");
    QTest::newRow("up past 1 GHz from 950 MHz")
        << qint64(950'000'000) << QByteArray("frequd100Meg") << QByteArray("up");
    QTest::newRow("down below 0 Hz") << qint64(50'000) << QByteArray("frequp100K") << QByteArray("down");
}

void TestTuning::refusedSteps()
{
    QFETCH(qint64, from);
    QFETCH(QByteArray, pair);
    QFETCH(QByteArray, direction);
    RadioAndWindow rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    // The search's last replies may still be on their way: the front panel's broadcast comes
    // after them on the line, so once FFreq shows it no earlier report can overwrite it.
    rig.line.radio.sendBroadcast(0x00, virtualr7000::encodeFrequency(from));
    QTRY_COMPARE(rig.probe->FFreq(), from);
    rig.line.clearWire();
    arrow(*rig.probe, pair.constData(), direction.constData())->click();
    QTest::qWait(100);
    QVERIFY(rig.line.framesSent().isEmpty());
    QVERIFY(rig.recorder.messages.isEmpty());
    QVERIFY(rig.recorder.errors.isEmpty());
    QCOMPARE(rig.probe->FFreq(), from);
}

void TestTuning::ghzArrow()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'500'000);
    rig.flickSwitch();
    rig.probe->setSwGHz(true); // as stored settings can leave it
    rig.line.clearWire();
    arrow(*rig.probe, "fregGhzud", "down")->click();
    QCOMPARE(rig.probe->swGHz(), false);
    arrow(*rig.probe, "fregGhzud", "down")->click();
    QCOMPARE(rig.probe->swGHz(), false);
    arrow(*rig.probe, "fregGhzud", "up")->click();
    QCOMPARE(rig.probe->swGHz(), true);
    QTRY_COMPARE(rig.probe->display(), QStringLiteral("1145.500.0"));
    QTest::qWait(100);
    QVERIFY(rig.line.framesSent().isEmpty());
}

void TestTuning::knobIsTheTuningDial()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'500'000);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    auto* knob = rig.probe->control<Knob>("knobFreq");
    const QString panel1 = rig.probe->panel(1);

    // Three detents with no digit chosen: three 1 MHz steps, as one tune.
    knob->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(knob, Qt::Key_Up);
    QTRY_COMPARE(rig.probe->FFreq(), 148'500'000);
    QCOMPARE(rig.line.radio.frequency(), 148'500'000);
    QCOMPARE(rig.probe->panel(1), panel1);

    // The digit under the cursor sets the step; a detent back is a step down.
    rig.probe->control<DotMatrixDisplay>("ledOpFreq")->setCursorCell(7);
    QTest::keyClick(knob, Qt::Key_Down);
    QTRY_COMPARE(rig.probe->FFreq(), 148'499'000);

    // Dragged round, across the bottom: a step for every detent it passed (eight, and half of
    // the next), counted from where the drag began.
    const int before = knob->value();
    QTest::mousePress(knob, Qt::LeftButton, {}, knobPoint(knob, 270));
    for (qreal degrees : {300.0, 330.0, 350.0, 10.0, 30.0, 37.5})
        QTest::mouseMove(knob, knobPoint(knob, degrees));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, knobPoint(knob, 37.5));
    QCOMPARE(knob->value(), before + 8);
    QTRY_COMPARE(rig.probe->FFreq(), 148'499'000 + 8 * 1'000);
    QCOMPARE(rig.probe->panel(1), panel1);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestTuning::simulationMenu_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::newRow("On while off") << QByteArray("mnuSimOn") << false << true;
    QTest::newRow("On while on") << QByteArray("mnuSimOn") << true << false;
    QTest::newRow("Off while off") << QByteArray("mnuSimOff") << false << false;
    QTest::newRow("Off while on") << QByteArray("mnuSimOff") << true << false;
}

void TestTuning::simulationMenu()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, before);
    QFETCH(bool, after);
    RadioAndWindow rig;
    rig.window->setProperty("Simulation", before);
    rig.probe->control<QAction>(entry.constData())->trigger();
    QCOMPARE(rig.window->property("Simulation").toBool(), after);
    QCOMPARE(rig.probe->control<QAction>("mnuSimOn")->isChecked(), after);
    QCOMPARE(rig.probe->control<QAction>("mnuSimOff")->isChecked(), !after);
    QCOMPARE(rig.probe->control<QCheckBox>("cbSim")->isChecked(), after);
}

void TestTuning::simulationCheckBox()
{
    RadioAndWindow rig;
    auto* cbSim = rig.probe->control<QCheckBox>("cbSim");
    cbSim->click();
    QCOMPARE(rig.probe->FSimulation(), true);
    QVERIFY(rig.probe->control<QAction>("mnuSimOn")->isChecked());
    cbSim->click();
    QCOMPARE(rig.probe->FSimulation(), false);
    QVERIFY(rig.probe->control<QAction>("mnuSimOff")->isChecked());
}

// The display follows the link as simulation begins and ends: without a radio, the stand-in's
// frequency at once as a plain number; connected, the radio's as the refresh shows it.
void TestTuning::displayFollowsSimulation()
{
    RadioAndWindow rig;
    QCOMPARE(rig.probe->display(), QStringLiteral("Off"));
    rig.window->setProperty("Simulation", true);
    QCOMPARE(rig.probe->display(), QStringLiteral("1420000000"));
    rig.probe->link()->tuneTo(433'920'000);
    QCOMPARE(rig.probe->display(), QStringLiteral("433920000"));
    rig.window->setProperty("Simulation", false);

    rig.line.radio.tune(145'500'000);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    const QString radio = rig.probe->display();
    QCOMPARE(radio, QStringLiteral("0145.500.0"));
    rig.window->setProperty("Simulation", true);
    QCOMPARE(rig.probe->display(), radio);
    rig.window->setProperty("Simulation", false);
    QCOMPARE(rig.probe->display(), radio);
    QVERIFY(rig.recorder.errors.isEmpty());
}

// The switch turned off while simulating closes the port, as it shows; the stand-in answers on.
void TestTuning::switchedOffWhileSimulating()
{
    RadioAndWindow rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.window->setProperty("Simulation", true);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    QVERIFY(rig.probe->pdComPort()->isOpen());
    QVERIFY(rig.window->property("Ready").toBool());
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestTuning::operatorModeClickSendsOneFrame()
{
    RadioAndWindow rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.line.clearWire();
    auto* rgMode = rig.probe->control<RadioGroup>("rgMode");
    rgMode->findChildren<QRadioButton*>().at(1)->click();
    QCOMPARE(rig.probe->FMode(), rmFMW);
    QTRY_COMPARE(rig.line.framesSent().size(), 1);
    QCOMPARE(hex(rig.line.framesSent().first()), hex(QByteArray::fromHex("FEFE08010605FD")));
    QTest::qWait(100);
    QCOMPARE(rig.line.framesSent().size(), 1);
}

void TestTuning::modeClickWhileSimulatingSendsNothing()
{
    RadioAndWindow rig;
    rig.line.radio.setMode(virtualr7000::Mode::AM);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.window->setProperty("Simulation", true);
    rig.line.clearWire();
    auto* rgMode = rig.probe->control<RadioGroup>("rgMode");
    rgMode->findChildren<QRadioButton*>().at(3)->click();
    QCOMPARE(rgMode->itemIndex(), 3);
    QCOMPARE(rig.probe->FMode(), rmAM);
    QTest::qWait(100);
    QVERIFY(rig.line.framesSent().isEmpty());
}

void TestTuning::windowClosedDuringTuningWait()
{
    RadioAndWindow rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.window->show();
    rig.line.radio.setSilent(true);
    arrow(*rig.probe, "frequd1Meg", "up")->click();
    QCOMPARE(rig.probe->link()->pendingRequests(), 1);
    // Closed while the step waits for the radio: the port goes, and the step with it.
    QTest::qWait(100);
    rig.window->close();
    QVERIFY(!rig.window->isVisible());
    QVERIFY(!rig.probe->pdComPort()->isOpen());
    QCOMPARE(rig.probe->link()->pendingRequests(), 0);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestTuning::waitEndsWhenPortCloses()
{
    RadioAndWindow rig;
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.line.clearWire(); // the search's late replies are in
    rig.line.radio.setSilent(true);
    QSignalSpy timeOuts(rig.probe->link(), &ReceiverLink::replyTimedOut);
    arrow(*rig.probe, "frequd1Meg", "up")->click();
    QTest::qWait(100);
    rig.flickSwitch();
    // Without a port no reply can come: the step ends with the port, and no time-out follows.
    QVERIFY(!rig.probe->pdComPort()->isOpen());
    QCOMPARE(rig.probe->link()->pendingRequests(), 0);
    QTest::qWait(800);
    QCOMPARE(timeOuts.size(), 0);
    QVERIFY(rig.recorder.errors.isEmpty());
}

void TestTuning::pressDuringAWaitEndsWithIt()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'500'000);
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    rig.line.clearWire(); // the search's late replies are in
    rig.line.radio.setSilent(true);
    QSignalSpy timeOuts(rig.probe->link(), &ReceiverLink::replyTimedOut);
    // A second press while the first one waits is stale once the radio has failed to answer: it
    // ends with the first one's time-out and never goes out. It comes once the radio has heard
    // the first one's frames, well inside a wait that follows a quick radio.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&rig.line.radio, &VirtualR7000::frameHeard, rig.window.get(), [&rig, once] {
        QObject::disconnect(*once);
        QTimer::singleShot(0, rig.window.get(), [&rig] { arrow(*rig.probe, "frequd10K", "up")->click(); });
    });
    arrow(*rig.probe, "frequd1Meg", "up")->click();
    QTRY_COMPARE_WITH_TIMEOUT(timeOuts.size(), 1, 5000);
    QCOMPARE(rig.probe->link()->pendingRequests(), 0);
    QTest::qWait(300);
    const QList<QByteArray> frames = rig.line.framesSent();
    QCOMPARE(hex(frames.at(0)), hex(CivFrame::setFrequency(1'465'000)));
    for (qsizetype i = 1; i < frames.size(); ++i)
        QCOMPARE(hex(frames.at(i)), hex(CivFrame::readFrequency(CivFrame::ReceiverAddress)));
    // The silent radio obeyed the first step alone.
    QCOMPARE(rig.line.radio.frequency(), 146'500'000);
    QVERIFY(rig.recorder.errors.isEmpty());
}

QTEST_MAIN(TestTuning)
#include "tst_Tuning.moc"

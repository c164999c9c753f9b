// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ReceiverSession.h"

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "frequency/DisplayDigits.h"
#include "link/ReceiverLink.h"
#include "listening/RestRecorder.h"
#include "monitor/TfrmMonitor.h"
#include "monitor/TrafficModel.h"
#include "platform/widgets/ArrowPair.h"
#include "platform/widgets/DotMatrixDisplay.h"
#include "receiver/TfrmReceiver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

// Operates the receiver window as a user would: it finds controls by object name, clicks, triggers
// or sends keys to them, and reads the outcome from the window's properties and tables. The
// constructor chooses port and speed, and connect() has to follow before tuning can be timed. Both
// timed actions work out a target frequency first, start the clock just before the input and stop
// it once the window's Frequency equals the target.
ReceiverSession::ReceiverSession(const QString& portName, int baud)
    : m_window(std::make_unique<TfrmReceiver>())
{
    auto* ports = m_window->findChild<QComboBox*>(QStringLiteral("comboPort"));
    auto* rates = m_window->findChild<QComboBox*>(QStringLiteral("comboRate"));
    if (!ports || !rates)
        throw BenchError(QStringLiteral("the window has no port or speed list"));
    // findText gives -1 for a text the list lacks, and setting that index clears the selection, so
    // the check below catches a missing port as well as a missing speed.
    ports->setCurrentIndex(ports->findText(portName));
    rates->setCurrentIndex(rates->findText(QString::number(baud)));
    if (ports->currentIndex() < 0 || rates->currentIndex() < 0)
        throw BenchError(QStringLiteral("%1 at %2 baud is not offered by the window").arg(portName).arg(baud));
    m_window->show();
    runEventLoop(200);
}

// The window is closed while it is still whole, so its close handling runs before the pointer
// deletes it.
ReceiverSession::~ReceiverSession()
{
    m_window->close();
}

// click() runs the button's handlers before it returns, and the result is read right after, with
// no further wait here.
bool ReceiverSession::connect()
{
    m_window->findChild<QAbstractButton*>(QStringLiteral("swOpen"))->click();
    return isReady();
}

bool ReceiverSession::isReady() const
{
    return m_window->property("Ready").toBool();
}

qint64 ReceiverSession::frequency() const
{
    return m_window->property("Frequency").toLongLong();
}

ReceiverLink* ReceiverSession::link() const
{
    return m_window->Link();
}

AudioChannel* ReceiverSession::audio() const
{
    return m_window->Audio();
}

double ReceiverSession::step(const char* pair, bool up, qint64 stepHz, int timeoutMs)
{
    auto* arrows = m_window->findChild<ArrowPair*>(QLatin1String(pair));
    auto* arrow = arrows ? arrows->findChild<QAbstractButton*>(QLatin1String(up ? "up" : "down")) : nullptr;
    if (!arrow)
        throw BenchError(QStringLiteral("no arrow pair %1").arg(QLatin1String(pair)));
    // Counted from the frequency shown before the click: from 145,000,000 Hz, a step of 12,500 Hz
    // down has to end at exactly 144,987,500 Hz.
    const qint64 target = frequency() + (up ? stepHz : -stepHz);

    QElapsedTimer clock;
    clock.start();
    arrow->click(); // the step and its wait for the reply run inside
    if (!runEventLoopUntil([&] { return frequency() == target; }, timeoutMs))
        throw BenchError(QStringLiteral("the frequency did not reach %1 Hz").arg(target));
    return double(clock.nsecsElapsed()) / 1e6;
}

double ReceiverSession::pageUp(qint64 digitHz, int timeoutMs)
{
    auto* display = m_window->findChild<DotMatrixDisplay*>(QStringLiteral("ledOpFreq"));
    if (!display)
        throw BenchError(QStringLiteral("the window has no frequency display"));
    const QList<int> cells = DisplayDigits::digitCells();
    // Looks for the cell whose digit is worth digitHz, since the cursor's place decides how much a
    // key press changes.
    const auto cell = std::find_if(cells.cbegin(), cells.cend(),
                                   [&](int c) { return DisplayDigits::decadeOfCell(c) == digitHz; });
    if (cell == cells.cend())
        throw BenchError(QStringLiteral("no digit of the display is worth %1 Hz").arg(digitHz));
    display->setFocus();
    display->setCursorCell(*cell);
    // The target is not limited to the receiver's range, so a jump that stops short of it ends in
    // the timeout's error.
    const qint64 target = frequency() + DotMatrixDisplay::PageSteps * digitHz;

    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier);
    QElapsedTimer clock;
    clock.start();
    // sendEvent delivers at once and leaves ownership with the caller, so both events can live on
    // the stack and their handling falls within the measured time.
    QApplication::sendEvent(display, &press);
    QApplication::sendEvent(display, &release);
    if (!runEventLoopUntil([&] { return frequency() == target; }, timeoutMs))
        throw BenchError(QStringLiteral("PageUp did not reach %1 Hz").arg(target));
    return double(clock.nsecsElapsed()) / 1e6;
}

void ReceiverSession::openMonitor()
{
    auto* item = m_window->findChild<QAction*>(QStringLiteral("mnuMonitor"));
    if (!item)
        throw BenchError(QStringLiteral("the window has no monitor item"));
    item->trigger();
    runEventLoop(200);
}

// Gives 0 when no monitor window exists, unlike listeningLogRows, which throws in that case.
int ReceiverSession::monitorRows() const
{
    const auto* monitor = m_window->findChild<TfrmMonitor*>(QStringLiteral("frmMonitor"));
    return monitor ? monitor->model()->rowCount() : 0;
}

RestRecorder* ReceiverSession::rests() const
{
    return m_window->Rests();
}

void ReceiverSession::openListeningLog()
{
    auto* item = m_window->findChild<QAction*>(QStringLiteral("mnuListeningLog"));
    if (!item)
        throw BenchError(QStringLiteral("the window has no listening log item"));
    item->trigger();
    runEventLoop(200);
}

// A log window that was never created is no error here; the event loop still runs for its 200 ms.
void ReceiverSession::closeListeningLog()
{
    if (auto* log = m_window->findChild<QWidget*>(QStringLiteral("frmListeningLog")))
        log->close();
    runEventLoop(200);
}

// Throws rather than returning 0, so that a log never opened cannot pass for an empty one.
int ReceiverSession::listeningLogRows() const
{
    const auto* table = m_window->findChild<QTableView*>(QStringLiteral("tvListeningLog"));
    if (!table)
        throw BenchError(QStringLiteral("the listening log window was never opened"));
    return table->model()->rowCount();
}

// Switching on hands the recorder the present frequency as well as the link, so it need not wait
// for the next report. Switching off finishes the recorder before the link's signals to it are
// cut; other receivers of those signals stay connected.
void ReceiverSession::recordRests(bool on)
{
    RestRecorder* recorder = rests();
    if (on) {
        recorder->watch(link());
        recorder->takeFrequency(frequency());
        return;
    }
    recorder->finish();
    link()->disconnect(recorder);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver/TfrmReceiver.h"

#include "audio/AudioChannel.h"

#include "bookmarks/BookmarkDock.h"
#include "link/ReceiverLink.h"
#include "listening/TfrmListeningLog.h"
#include "memory/window/TfrmMemories.h"
#include "monitor/TfrmMonitor.h"
#include "platform/application/FontSubstitutes.h"
#include "platform/application/Guard.h"
#include "platform/application/MessageBoxes.h"
#include "platform/registry/Registry.h"
#include "platform/serial/StatusLightController.h"
#include "scan/ScanLockouts.h"
#include "scan/Scanner.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

TfrmReceiver::TfrmReceiver(QWidget* parent)
    : QMainWindow(parent)
{
    installFontSubstitutes();
    installMessageBoxes();
    setupUi(this);
    // A fixed border with system menu and minimise only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    mnuSimulation->setDefaultAction(mnuSimOff);
    mnuHelp->setDefaultAction(mnuHints);
    createComponents();
    connectHandlers();
    setUpKeyboard();
    runGuarded([this] { FormCreate(); });
    runGuarded([this] { LoadSharing(); });
    runGuarded([this] { LoadWebSharing(); });
    m_announced = CurrentValues();
}

TfrmReceiver::~TfrmReceiver()
{
    // The dock is hidden as it goes with the window: no choice of the listener's to store, and no
    // width to fit in a window half gone.
    disconnect(dwBookmarks->toggleViewAction(), nullptr, this, nullptr);
    disconnect(dwBookmarks, nullptr, this, nullptr);
    // The focus leaves while the window is whole: a list that lost it in the teardown would run
    // its confirm handler on a window half gone.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // The scan listens to the audio, which goes before the window's children do.
    delete std::exchange(m_scanner, nullptr);
}

void TfrmReceiver::createComponents()
{
    // The bottom panel is docked to the bottom of the window under the top panel, or to its
    // top in the small view; the window has a fixed border unless the bookmarks are docked
    // beside the panels.
    auto* panels = new QVBoxLayout(clientArea);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(0);
    panels->addWidget(pnlTop);
    panels->addStretch();
    panels->addWidget(pnlBottom);
    pnlTop->setFixedHeight(pnlTop->height());
    pnlBottom->setFixedHeight(pnlBottom->height());
    // The panels keep their width when a docked dock makes the window wider.
    clientArea->setMaximumWidth(width());
    setFixedSize(size());

    link = new ReceiverLink(this);

    ledPort = new StatusLightController(link->port(), this);
    ledPort->setObjectName(QStringLiteral("ledPort"));
    ledPort->setLight(StatusLightController::Light::DCD, ledDCD);
    ledPort->setLight(StatusLightController::Light::DSR, ledDSR);
    ledPort->setLight(StatusLightController::Light::CTS, ledCTS);
    ledPort->setLight(StatusLightController::Light::TXD, ledTx);
    ledPort->setLight(StatusLightController::Light::RXD, ledRx);
    ledPort->setLight(StatusLightController::Light::Break, ledBK);
    ledPort->setLight(StatusLightController::Light::Error, ledErr);
    ledPort->setLight(StatusLightController::Light::DTR, ledDTR);
    ledPort->setLight(StatusLightController::Light::RTS, ledRTS);

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    tmrRefresh->setInterval(100);

    createListeningLog();
    createBookmarks();
    createAudio();
    createScan();
}

void TfrmReceiver::connectHandlers()
{
    connect(swOpen, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmReceiver::swOpenClick));
    connect(link, &ReceiverLink::replyTimedOut, this, guardedSlot(this, &TfrmReceiver::tmrTimeOutTimer));
    connect(link, &ReceiverLink::frequencyReported, this, [this](qint64 hertz, ReceiverLink::Source source) {
        runGuarded([&] {
            if (source == ReceiverLink::Source::Reply)
                pdGetFreqPacket(hertz);
            else
                pdGetFreqTXPacket(hertz);
        });
    });
    connect(link, &ReceiverLink::frequencyReplyText, this, guardedSlot(this, &TfrmReceiver::pdGetFreqStringPacket));
    connect(link, &ReceiverLink::modeReported, this, [this](TReceiverMode mode, ReceiverLink::Source source) {
        if (source == ReceiverLink::Source::Broadcast)
            runGuarded([&] { pdGetModePacket(mode); });
    });
    // A mode the window did not set itself (a reply, a network client) moves the selector quietly.
    connect(link, &ReceiverLink::modeChanged, this, [this](TReceiverMode mode) {
        if (!m_changingMode)
            ShowReportedMode(mode);
        PublishChanges();
    });
    connect(link, &ReceiverLink::modeBroadcastText, this, guardedSlot(this, &TfrmReceiver::pdGetModeStringPacket));
    connect(link, &ReceiverLink::modeReplyTimedOut, this, guardedSlot(this, &TfrmReceiver::pdGetModeTXTimeout));
    connect(link, &ReceiverLink::lost, this, guardedSlot(this, &TfrmReceiver::pdComPortLost));
    connect(link, &ReceiverLink::answeringChanged, this, guardedSlot(this, &TfrmReceiver::ShowAnswering));
    // The stand-in's frequency, or the one held without a radio, shows as a plain number however
    // it moved: the window's tuning, code writing Frequency, a network client. While the radio is
    // connected the refresh shows its own over it.
    connect(link, &ReceiverLink::simulatedFrequencyChanged, this, [this](qint64 hertz) {
        ledOpFreq->setText(QString::number(hertz));
        PublishChanges();
    });
    connect(link, &ReceiverLink::frequencyChanged, this, &TfrmReceiver::PublishChanges);
    connect(link, &ReceiverLink::ghzBandChanged, this, &TfrmReceiver::PublishChanges);
    // Simulation switched off with no radio leaves the display alone, as writing Simulation
    // always did: it keeps the number it showed until something else is written there.
    connect(link, &ReceiverLink::simulationChanged, this, [this](bool on) {
        if (on || link->found())
            ShowCurrentFrequency();
        PublishChanges();
    });

    connect(fregGhzud, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::fregGhzudChangingEx));
    connect(frequd100Meg, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd100MegChangingEx));
    connect(frequd10Meg, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd10MegChangingEx));
    connect(frequd1Meg, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd1MegChangingEx));
    connect(frequp100K, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequp100KChangingEx));
    connect(frequd10K, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd10KChangingEx));
    connect(freqUD1K, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::freqUD1KChangingEx));
    connect(frequd100, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd100ChangingEx));
    connect(rgMode, &RadioGroup::clicked, this, guardedSlot(this, &TfrmReceiver::rgModeClick));
    connect(knobFreq, &Knob::turned, this, guardedSlot(this, &TfrmReceiver::knobFreqChange));
    connect(cbSim, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmReceiver::cbSimClick));
    // "Off" and "On" are radio items: marking one takes the mark off the other.
    connect(mnuSimOff, &QAction::toggled, this, [this](bool checked) {
        if (checked)
            mnuSimOn->setChecked(false);
    });
    connect(mnuSimOn, &QAction::toggled, this, [this](bool checked) {
        if (checked)
            mnuSimOff->setChecked(false);
    });
    connect(mnuSimOff, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuSimOnClick));
    connect(mnuSimOn, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuSimOnClick));

    connect(tmrRefresh, &QTimer::timeout, this, guardedSlot(this, &TfrmReceiver::tmrRefreshTimer));
    connectDisplayTuning();

    connect(Help1, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::Help1Click));
    connect(mnuHints, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuHintsClick));
    connect(btnSmall, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmReceiver::btnSmallClick));
    connect(btnLarge, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmReceiver::btnlargeClick));
    connect(mnuAbout, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuAboutClick));
    connect(mnuMonitor, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuMonitorClick));
    AddMemoriesMenu();
    connect(mnuShareRadio, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuShareRadioClick));
    connect(mnuWebRemote, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuWebRemoteClick));
    connect(mnuWebPassword, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuWebPasswordClick));

    // The operator's choice only: a selection made by the program is no change event.
    connect(comboPort, &QComboBox::activated, this, guardedSlot(this, &TfrmReceiver::comboPortChange));
    // Enter or leaving the field: only a listed port, rate or address is kept.
    connect(comboPort->lineEdit(), &QLineEdit::editingFinished, this, guardedSlot(this, &TfrmReceiver::comboPortExit));
    connect(comboRate->lineEdit(), &QLineEdit::editingFinished, this, guardedSlot(this, &TfrmReceiver::comboRateExit));
    connect(comboRadioAddr->lineEdit(), &QLineEdit::editingFinished, this,
            guardedSlot(this, &TfrmReceiver::comboRadioAddrExit));
}

ReceiverLink* TfrmReceiver::Link() const
{
    return link;
}

TfrmReceiver::PublishedValues TfrmReceiver::CurrentValues() const
{
    PublishedValues values;
    values.ready = GetReady();
    values.frequency = GetFrequency();
    values.simulation = FSimulation();
    values.mode = FMode();
    return values;
}

void TfrmReceiver::PublishChanges()
{
    const PublishedValues now = CurrentValues();
    const PublishedValues before = std::exchange(m_announced, now);
    if (now.ready != before.ready)
        emit ReadyChanged(now.ready);
    if (now.frequency != before.frequency)
        emit FrequencyChanged(now.frequency);
    if (now.simulation != before.simulation)
        emit SimulationChanged(now.simulation);
    if (now.mode != before.mode)
        emit ModeChanged(now.mode);
}

void TfrmReceiver::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        runGuarded([this] { FormActivate(); });
}

void TfrmReceiver::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ShowRememberedBookmarks();
    // Told over the window, not before it.
    if (!std::exchange(m_damagedFilesReported, true))
        QTimer::singleShot(0, this, [this] { runGuarded([this] { ReportDamagedFiles(); }); });
}

void TfrmReceiver::closeEvent(QCloseEvent* event)
{
    // Memory edits not yet written are asked about first, with the radio still open for a
    // write; this window closes once the memory window has (see MemoryChannels.cpp).
    if (m_memories && m_memories->isVisible() && !m_memories->close()) {
        m_closeAfterMemories = true;
        event->ignore();
        return;
    }
    runGuarded([this] { FormClose(); });
    // The monitor and the memories are windows of their own: left open they would keep the
    // program running.
    if (m_monitor)
        m_monitor->close();
    if (m_listeningLog)
        m_listeningLog->close();
    if (m_memories)
        m_memories->close();
    event->accept();
}

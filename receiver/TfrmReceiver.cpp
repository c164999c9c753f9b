#include "receiver/TfrmReceiver.h"

#include "link/CivFrame.h"
#include "platform/application/FontSubstitutes.h"
#include "platform/application/Guard.h"
#include "platform/registry/Registry.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/DataPacket.h"
#include "platform/serial/StatusLightController.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The matchers' time-outs as the port component counts them: ticks of 55 ms.
constexpr int TickMs = 55;
constexpr int DefaultMatcherTimeoutMs = 2184 * TickMs;
constexpr int BroadcastMatcherTimeoutMs = 5 * TickMs;

} // namespace

TfrmReceiver::TfrmReceiver(QWidget* parent)
    : QMainWindow(parent)
{
    installFontSubstitutes();
    setupUi(this);
    // A fixed border with system menu and minimise only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    mnuSimulation->setDefaultAction(mnuSimOff);
    mnuHelp->setDefaultAction(mnuHints);
    createComponents();
    connectHandlers();
    runGuarded([this] { FormCreate(); });
}

TfrmReceiver::~TfrmReceiver() = default;

void TfrmReceiver::createComponents()
{
    // The bottom panel is docked to the bottom of the window under the top panel, or to its
    // top in the small view; the window has a fixed border.
    auto* panels = new QVBoxLayout(clientArea);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(0);
    panels->addWidget(pnlTop);
    panels->addStretch();
    panels->addWidget(pnlBottom);
    pnlTop->setFixedHeight(pnlTop->height());
    pnlBottom->setFixedHeight(pnlBottom->height());
    setFixedSize(size());

    pdComPort = new ComPort(this);
    pdComPort->setObjectName(QStringLiteral("pdComPort"));
    pdComPort->setComNumber(4);
    pdComPort->setBaud(9600);

    const auto matcher = [this](const char* name, const QByteArray& start, int timeoutMs, bool enabled) {
        auto* packet = new DataPacket(pdComPort, this);
        packet->setObjectName(QLatin1String(name));
        packet->setStartString(start);
        packet->setEndString(QByteArray(1, CivFrame::EndOfFrame));
        packet->setTimeout(timeoutMs);
        packet->setEnabled(enabled);
        return packet;
    };
    pdGetFreq = matcher("pdGetFreq", QByteArray::fromHex("FEFE010803"), DefaultMatcherTimeoutMs, true);
    pdGetFreqTx = matcher("pdGetFreqTx", QByteArray::fromHex("FEFEE008"), BroadcastMatcherTimeoutMs, true);
    pdGetMode = matcher("pdGetMode", QByteArray::fromHex("FEFE010804"), DefaultMatcherTimeoutMs, false);
    pdGetModeTx = matcher("pdGetModeTx", QByteArray::fromHex("FEFEE008"), BroadcastMatcherTimeoutMs, true);

    ledPort = new StatusLightController(pdComPort, this);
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

    // A precise timer: a coarse one may tick up to 5 % early and cut the reply wait short.
    tmrTimeOut = new QTimer(this);
    tmrTimeOut->setObjectName(QStringLiteral("tmrTimeOut"));
    tmrTimeOut->setInterval(500);
    tmrTimeOut->setTimerType(Qt::PreciseTimer);
}

void TfrmReceiver::connectHandlers()
{
    connect(swOpen, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmReceiver::swOpenClick));
    connect(tmrTimeOut, &QTimer::timeout, this, guardedSlot(this, &TfrmReceiver::tmrTimeOutTimer));
    connect(pdGetFreq, &DataPacket::packet, this, guardedSlot(this, &TfrmReceiver::pdGetFreqPacket));
    connect(pdGetFreq, &DataPacket::stringPacket, this, guardedSlot(this, &TfrmReceiver::pdGetFreqStringPacket));
    connect(pdGetFreqTx, &DataPacket::packet, this, guardedSlot(this, &TfrmReceiver::pdGetFreqTXPacket));
    connect(pdGetMode, &DataPacket::packet, this, guardedSlot(this, &TfrmReceiver::pdGetModePacket));
    connect(pdGetMode, &DataPacket::stringPacket, this, guardedSlot(this, &TfrmReceiver::pdGetModeStringPacket));
    connect(pdGetModeTx, &DataPacket::timeout, this, guardedSlot(this, &TfrmReceiver::pdGetModeTXTimeout));
    connect(pdComPort, &ComPort::portLost, this, guardedSlot(this, &TfrmReceiver::pdComPortLost));

    connect(fregGhzud, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::fregGhzudChangingEx));
    connect(frequd100Meg, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd100MegChangingEx));
    connect(frequd10Meg, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd10MegChangingEx));
    connect(frequd1Meg, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd1MegChangingEx));
    connect(frequp100K, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequp100KChangingEx));
    connect(frequd10K, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd10KChangingEx));
    connect(freqUD1K, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::freqUD1KChangingEx));
    connect(frequd100, &ArrowPair::changing, this, guardedSlot(this, &TfrmReceiver::frequd100ChangingEx));
    connect(rgMode, &RadioGroup::clicked, this, guardedSlot(this, &TfrmReceiver::rgModeClick));
    connect(knobFreq, &QAbstractSlider::valueChanged, this, guardedSlot(this, &TfrmReceiver::knobFreqChange));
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

    connect(Help1, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::Help1Click));
    connect(mnuHints, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuHintsClick));
    connect(btnSmall, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmReceiver::btnSmallClick));
    connect(btnLarge, &QAbstractButton::clicked, this, guardedSlot(this, &TfrmReceiver::btnlargeClick));
    connect(mnuAbout, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuAboutClick));

    // The operator's choice or edit only: a selection made by the program is no change event.
    connect(comboPort, &QComboBox::activated, this, guardedSlot(this, &TfrmReceiver::comboPortChange));
    connect(comboPort->lineEdit(), &QLineEdit::textEdited, this, guardedSlot(this, &TfrmReceiver::comboPortChange));
}

void TfrmReceiver::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        runGuarded([this] { FormActivate(); });
}

void TfrmReceiver::closeEvent(QCloseEvent* event)
{
    runGuarded([this] { FormClose(); });
    event->accept();
}

// Finding the radio, following its frames and closing the connection.

#include "receiver/TfrmReceiver.h"

#include "link/CivFrame.h"
#include "platform/application/Errors.h"
#include "platform/application/Messages.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/DataPacket.h"
#include "platform/serial/PortErrors.h"
#include "platform/serial/StatusLightController.h"
#include "receiver/SelectedItem.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The handlers' working copies: longer data parts are no frame the receiver sends.
constexpr qsizetype FrequencyDataLimit = 18;
constexpr qsizetype ModeDataLimit = 8;

// "COM12" gives 12.
int portNumberOf(const QString& portName)
{
    return toInteger(portName.mid(3));
}

} // namespace

bool TfrmReceiver::GetReady() const
{
    return FSimulation || FOpen;
}

void TfrmReceiver::SetReady(bool Value)
{
    if (FSimulation || Value == FOpen)
        return;
    if (Value)
        OpenRadio();
    else
        CloseRadio();
}

void TfrmReceiver::swOpenClick()
{
    SetReady(swOpen->isChecked());
}

void TfrmReceiver::OpenRadio()
{
    try {
        pdComPort->setBaud(toInteger(selectedItem(comboRate)));
        pdComPort->setDataBits(toInteger(selectedItem(rgDataBits)));
        pdComPort->setStopBits(toInteger(selectedItem(rgStopBits)));
    } catch (const Error&) {
        // Nothing is open yet; the switch must not stay on for a port that never opened.
        swOpen->setChecked(false);
        throw;
    }

    // A port the operator did not choose is never opened: a bad entry ends the opening here.
    try {
        pdComPort->setComNumber(portNumberOf(selectedItem(comboPort)));
    } catch (const Error&) {
        Messages::ShowMessage(QStringLiteral("Port: %1 error").arg(pdComPort->comNumber()));
        CloseRadio();
        return;
    }
    try {
        pdComPort->open();
    } catch (const PortOpenError& error) {
        QString detail = error.message();
        if (error.isPermissionDenied())
            detail += QStringLiteral("\n\nSerial devices belong to the dialout group: add yourself with "
                                     "\"sudo usermod -aG dialout $USER\" and log in again.");
        Messages::ShowMessage(QStringLiteral("I think this Port is in use!"), detail);
        CloseRadio();
        return;
    }

    // Once the port is open, any error (a radio address that cannot be read, say) must not
    // leave it open behind a disabled port group and a switch that can no longer close it.
    try {
        FinishOpening();
    } catch (const std::exception& error) {
        Messages::HandleException(error);
        CloseRadio();
    }
}

void TfrmReceiver::FinishOpening()
{
    sbReceiverPanel1->setText(QStringLiteral("Port Open"));
    swOpen->setChecked(true);
    ledPort->setMonitoring(true);
    gbPort->setEnabled(false);
    ledOpFreq->setText(QStringLiteral("Searching "));
    sbReceiverPanel3->setText(QStringLiteral("Searching For about 1/2 second."));

    QueryFrequency();
    // The port may have gone during the first wait (lost, or the window closing).
    const bool found = pdComPort->isOpen() && WaitForFrequency();
    if (!found) {
        CloseRadio();
        ledOpFreq->setText(QStringLiteral("NoReceiver"));
        sbReceiverPanel3->setText(QStringLiteral("Rcvr not found chk power & port settings"));
        return;
    }

    sbReceiverPanel1->setText(QStringLiteral("Found Radio"));
    sbReceiverPanel3->setText(QStringLiteral("Radio Ready"));
    gbPort->setEnabled(false);
    gbFreq->setEnabled(true);
    ledOpen->setLitColor(QColor(0, 255, 0));
    ledOpen->setLit(true);
    pdGetFreqTx->setEnabled(true);
    pdGetModeTx->setEnabled(true);
    pdGetMode->setEnabled(true);
    rgMode->setEnabled(true);
    ShowFrequency(qint32(FFreq));
    tmrRefresh->start();
    FOpen = true;
    // The operator may have flicked the switch while the search ran; it shows what happened.
    swOpen->setChecked(true);
}

void TfrmReceiver::CloseRadio()
{
    swOpen->setChecked(false);
    // On a closed port every tuning control could only raise errors.
    gbFreq->setEnabled(false);
    gbPort->setEnabled(true);
    ledOpen->setLit(false);
    ledPort->setMonitoring(false);
    FOpen = false;
    tmrRefresh->stop();
    pdComPort->close();
    rgMode->setEnabled(false);
}

quint8 TfrmReceiver::RadioAddress() const
{
    return quint8(toInteger(selectedItem(comboRadioAddr)));
}

void TfrmReceiver::QueryFrequency()
{
    pdComPort->output(CivFrame::readFrequency(RadioAddress()));
    WaitForFrequency();
}

bool TfrmReceiver::WaitForFrequency()
{
    FreqReady = false;
    SetRadio = CivFrame::head(RadioAddress());
    pdComPort->output(SetRadio + char(CivFrame::ReadFrequency) + CivFrame::EndOfFrame);
    TimedOut = false;
    // A wait nested in another shares its timer: enabling the running timer does not restart it.
    if (!tmrTimeOut->isActive())
        tmrTimeOut->start();
    // No reply can come once the port has closed (lost, or the window closing).
    while (!FreqReady && !TimedOut && pdComPort->isOpen())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    tmrTimeOut->stop();
    sbReceiverPanel3->setText(QString());
    return FreqReady;
}

void TfrmReceiver::tmrTimeOutTimer()
{
    TimedOut = true;
}

void TfrmReceiver::pdGetFreqPacket(const QByteArray& data)
{
    if (data.size() > FrequencyDataLimit)
        return;
    const auto hertz = CivFrame::decodeFrequency(data);
    if (!hertz)
        return;
    FreqReady = true;
    FFreq = *hertz;
}

void TfrmReceiver::pdGetFreqTXPacket(const QByteArray& data)
{
    pdGetFreqPacket(data);
}

void TfrmReceiver::pdGetModePacket(const QByteArray& data)
{
    if (data.size() > ModeDataLimit)
        return;
    const auto mode = CivFrame::decodeMode(data);
    if (!mode)
        return;
    SendMode(*mode);
    // While simulating SendMode does nothing; these bring the window up to date all the same.
    FMode = *mode;
    rgMode->setItemIndex(int(*mode));
}

void TfrmReceiver::pdGetFreqStringPacket() { }

void TfrmReceiver::pdGetModeStringPacket() { }

void TfrmReceiver::pdGetModeTXTimeout() { }

void TfrmReceiver::pdComPortLost(const QString& reason)
{
    CloseRadio();
    Messages::ShowMessage(QStringLiteral("The connection on %1 was lost.").arg(pdComPort->portName()), reason);
}

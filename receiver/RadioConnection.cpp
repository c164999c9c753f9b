// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the radio, following its reports and closing the connection: the window's glue over
// the receiver link.

#include "receiver/TfrmReceiver.h"

#include "link/ReceiverLink.h"
#include "platform/application/Errors.h"
#include "platform/application/Messages.h"
#include "platform/serial/PortErrors.h"
#include "platform/registry/SerialPortMap.h"
#include "platform/serial/StatusLightController.h"
#include "platform/widgets/SelectedItem.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

bool TfrmReceiver::GetReady() const
{
    return link->ready();
}

void TfrmReceiver::SetReady(bool Value)
{
    // While simulating, Ready is the stand-in's and writing it does nothing: a simulation switched
    // on while connected keeps the port open and the radio's reports coming.
    if (FSimulation() || Value == FOpen)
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

LineSettings TfrmReceiver::ReadLineSettings() const
{
    LineSettings line;
    line.baud = toInteger(selectedItem(comboRate));
    line.dataBits = toInteger(selectedItem(rgDataBits));
    line.stopBits = toInteger(selectedItem(rgStopBits));
    line.radioAddress = RadioAddress();
    return line;
}

void TfrmReceiver::OpenRadio()
{
    LineSettings line;
    try {
        line = ReadLineSettings();
    } catch (const Error&) {
        // Nothing is open yet; the switch must not stay on for a port that never opened.
        swOpen->setChecked(false);
        throw;
    }

    // A port the operator did not choose is never opened: a bad entry ends the opening here.
    line.portNumber = comboPort->currentIndex() >= 0 ? SerialPortMap::comNumber(selectedItem(comboPort)) : 0;
    if (line.portNumber <= 0) {
        if (comboPort->count() == 0)
            ShowNoPortFound();
        else
            Messages::ShowMessage(QStringLiteral("Port: %1 error").arg(link->portNumber()));
        CloseRadio();
        return;
    }
    try {
        link->open(line);
    } catch (const PortSettingError&) {
        swOpen->setChecked(false);
        throw;
    } catch (const PortOpenError& error) {
        QString detail = error.message();
        if (error.isPermissionDenied())
            detail += QStringLiteral("\n\nSerial devices belong to the dialout group: add yourself with "
                                     "\"sudo usermod -aG dialout $USER\" and log in again.");
        Messages::ShowMessage(QStringLiteral("I think this Port is in use!"), detail);
        CloseRadio();
        return;
    }

    // Once the port is open, any error must not leave it open behind a disabled port group and
    // a switch that can no longer close it.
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

    if (!WaitForFrequency()) {
        // A port lost or closed during the search has been closed, and told, by whoever did it.
        if (!link->isOpen())
            return;
        CloseRadio();
        ledOpFreq->setText(QStringLiteral("NoReceiver"));
        sbReceiverPanel3->setText(QStringLiteral("Rcvr not found chk power & port settings"));
        return;
    }

    sbReceiverPanel1->setText(QStringLiteral("Found Radio"));
    ShowConnectionStatus(QStringLiteral("Radio Ready"));
    gbPort->setEnabled(false);
    gbFreq->setEnabled(true);
    ledOpen->setLitColor(QColor(0, 255, 0));
    ledOpen->setLit(true);
    rgMode->setEnabled(true);
    ShowFrequency(qint32(FFreq()));
    tmrRefresh->start();
    FOpen = true;
    // The operator may have flicked the switch while the search ran; it shows what happened.
    swOpen->setChecked(true);
    PublishChanges();
}

void TfrmReceiver::CloseRadio()
{
    // The connection's own words would now be false; other messages stay.
    sbReceiverPanel1->setText(QStringLiteral("Off"));
    if (!m_connectionStatus.isEmpty() && sbReceiverPanel3->text() == m_connectionStatus)
        sbReceiverPanel3->clear();
    m_connectionStatus.clear();
    swOpen->setChecked(false);
    // On a closed port every tuning control could only raise errors.
    gbFreq->setEnabled(false);
    gbPort->setEnabled(true);
    ledOpen->setLit(false);
    ledPort->setMonitoring(false);
    FOpen = false;
    tmrRefresh->stop();
    link->close();
    rgMode->setEnabled(false);
    PublishChanges();
}

quint8 TfrmReceiver::RadioAddress() const
{
    return quint8(toInteger(selectedItem(comboRadioAddr)));
}

bool TfrmReceiver::WaitForFrequency()
{
    FreqReady = false;
    TimedOut = false;
    SetRadio = link->head();
    // The one wait left in the window: writing Ready searches before it returns. The search
    // itself runs in the link, from the event loop.
    bool ended = false;
    bool found = false;
    link->search([&ended, &found](ReceiverLink::Outcome outcome) {
        ended = true;
        found = outcome == ReceiverLink::Outcome::Confirmed;
    });
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    sbReceiverPanel3->setText(QString());
    return found;
}

void TfrmReceiver::tmrTimeOutTimer()
{
    TimedOut = true;
}

void TfrmReceiver::pdGetFreqPacket(qint64)
{
    FreqReady = true;
}

void TfrmReceiver::pdGetFreqTXPacket(qint64 hertz)
{
    pdGetFreqPacket(hertz);
}

void TfrmReceiver::pdGetModePacket(TReceiverMode mode)
{
    const QScopedValueRollback changing(m_changingMode, true);
    SendMode(mode);
    // The stand-in takes no mode from SendMode; the radio's report is taken, and the selector
    // shows it, all the same.
    link->setKnownMode(mode);
    rgMode->setItemIndex(int(mode));
}

void TfrmReceiver::ShowReportedMode(TReceiverMode mode)
{
    const auto setting = CivFrame::modeSetting(mode);
    if (!setting)
        return;
    // The radio is in this mode already: selecting it must not send it back.
    const QSignalBlocker quiet(rgMode);
    rgMode->setItemIndex(setting->selectorItem);
}

void TfrmReceiver::ShowAnswering(bool answering)
{
    if (FOpen)
        sbReceiverPanel1->setText(answering ? QStringLiteral("Found Radio") : QStringLiteral("No Answer"));
    ShowConnectionStatus(answering ? QStringLiteral("The radio answers again")
                                   : QStringLiteral("The radio does not answer"));
}

void TfrmReceiver::ShowConnectionStatus(const QString& text)
{
    m_connectionStatus = text;
    sbReceiverPanel3->setText(text);
}

void TfrmReceiver::pdGetFreqStringPacket() { }

void TfrmReceiver::pdGetModeStringPacket() { }

void TfrmReceiver::pdGetModeTXTimeout() { }

void TfrmReceiver::pdComPortLost(const QString& summary, const QString& detail)
{
    CloseRadio();
    // The radio may be on another frequency by now: nothing of the lost connection stays shown.
    sbReceiverPanel1->setText(QStringLiteral("Port Lost"));
    sbReceiverPanel3->setText(QString());
    ledOpFreq->setText(QStringLiteral("Off"));
    Messages::ShowMessage(summary, detail);
}

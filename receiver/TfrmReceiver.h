#pragma once

#include "types/ORVATypes.h"

#include "ui_TfrmReceiver.h"

#include <QByteArray>
#include <QMainWindow>

#include <memory>

class ComPort;
class DataPacket;
class Registry;
class StatusLightController;
class QTimer;

// The receiver window: the one record of the program's state, and the handlers that drive the
// radio from the operator's controls and from the radio's own frames.
class TfrmReceiver : public QMainWindow, private Ui::TfrmReceiver
{
    Q_OBJECT
    Q_PROPERTY(bool Ready READ GetReady WRITE SetReady)
    Q_PROPERTY(qint64 Frequency READ GetFrequency WRITE SetFrequency)
    Q_PROPERTY(bool Simulation READ GetSimulation WRITE SetSimulation)
    Q_PROPERTY(ORVATypes::TReceiverMode Mode READ GetMode WRITE SetMode)

public:
    explicit TfrmReceiver(QWidget* parent = nullptr);
    ~TfrmReceiver() override;

    bool GetReady() const;
    void SetReady(bool Value);
    qint64 GetFrequency();
    void SetFrequency(qint64 Value);
    bool GetSimulation() const;
    void SetSimulation(bool Value);
    TReceiverMode GetMode();
    void SetMode(TReceiverMode Value);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Tests look at the window's state and call its routines through this one door.
    friend class ReceiverProbe;

    void changeEvent(QEvent* event) override;

    bool FOpen = false;
    bool FSimulation = false;
    qint64 FFreq = 0;
    qint64 FSimFreq = 0;
    TReceiverMode FMode = rmAM;

private:
    // Private routines.
    void DisplayHint();
    bool WaitForFrequency();
    void QueryFrequency();
    void SendFrequency(qint32 units);
    void SendMode(TReceiverMode mode);
    void ShowFrequency(qint32 value);
    void StepFrequency(ArrowPair::Direction direction, qint32 step);
    void CloseRadio();

    // Radio connection.
    void swOpenClick();
    void tmrTimeOutTimer();
    void pdGetFreqPacket(const QByteArray& data);
    void pdGetFreqTXPacket(const QByteArray& data);
    void pdGetModePacket(const QByteArray& data);
    void pdGetFreqStringPacket();
    void pdGetModeStringPacket();
    void pdGetModeTXTimeout();
    void pdComPortLost(const QString& reason);
    void OpenRadio();
    void FinishOpening();
    quint8 RadioAddress() const;

    // Tuning, mode and simulation.
    void fregGhzudChangingEx(ArrowPair::Direction direction);
    void frequd100MegChangingEx(ArrowPair::Direction direction);
    void frequd10MegChangingEx(ArrowPair::Direction direction);
    void frequd1MegChangingEx(ArrowPair::Direction direction);
    void frequp100KChangingEx(ArrowPair::Direction direction);
    void frequd10KChangingEx(ArrowPair::Direction direction);
    void freqUD1KChangingEx(ArrowPair::Direction direction);
    void frequd100ChangingEx(ArrowPair::Direction direction);
    void rgModeClick();
    void knobFreqChange();
    void cbSimClick();
    void mnuSimOnClick();

    // Frequency display.
    void tmrRefreshTimer();

    // Layout, hints and menus.
    void FormActivate();
    void Help1Click();
    void mnuHintsClick();
    void btnSmallClick();
    void btnlargeClick();

    // About box.
    void mnuAboutClick();

    // Settings and ports.
    void FormCreate();
    void FormClose();
    void comboPortChange();
    void LoadPortList();
    void LoadSettings();
    void SaveSettings();
    void dockPanels(bool large);
    void setOuterHeight(int outerHeight);

    void createComponents();
    void connectHandlers();

    bool TimedOut = false;
    bool FreqReady = false;
    QByteArray SetRadio;
    bool swGHz = false;
    std::unique_ptr<Registry> ORVANetReg;
    bool Bigerizer = false;

    // Components without a place on screen.
    ComPort* pdComPort = nullptr;
    DataPacket* pdGetFreq = nullptr;
    DataPacket* pdGetFreqTx = nullptr;
    DataPacket* pdGetMode = nullptr;
    DataPacket* pdGetModeTx = nullptr;
    StatusLightController* ledPort = nullptr;
    QTimer* tmrRefresh = nullptr;
    QTimer* tmrTimeOut = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/CivFrame.h"
#include "link/LineSettings.h"
#include "types/ORVATypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class ComPort;
class DataPacket;
class QTimer;

// The radio session on the CI-V bus, for any front-end: the serial port, the four reply
// matchers, and what the radio last reported. Nothing here blocks; requests go out at once and
// the answers come back as signals. The window, the network server and the traffic monitor
// all work through it.
class ReceiverLink : public QObject
{
    Q_OBJECT
public:
    // Where a frequency report came from: a reply to a read request, or a broadcast that the
    // radio sends when it is tuned at its own front panel.
    enum class Source {
        Reply,
        Broadcast,
    };
    Q_ENUM(Source)

    explicit ReceiverLink(QObject* parent = nullptr);
    ~ReceiverLink() override;

    // Takes the line settings for this opening and opens the port they name. Throws
    // PortSettingError (nothing opened) or PortOpenError (the port stays closed).
    void open(const LineSettings& settings);
    // Closes the port and disarms the matchers; closing a closed link does nothing.
    void close();
    bool isOpen() const;

    // The port number that the next opening uses unless its settings say otherwise.
    int portNumber() const;
    // A new number while open closes the port and opens it again on that number.
    void setPortNumber(int number);
    QString portName() const;
    quint8 radioAddress() const;
    // FE FE r 01 for the radio address of this opening.
    QByteArray head() const;

    // Commands. Each queues its frame and returns at once; on a closed port each throws
    // PortNotOpenError.
    void requestFrequency();
    // units of 100 Hz below 1 GHz; throws ConversionError for counts the frame cannot carry.
    void sendFrequency(qint32 units);
    // Nothing is sent for a mode that has no frame (power off); otherwise returns how the
    // mode was set.
    std::optional<CivFrame::ModeSetting> sendMode(TReceiverMode mode);
    void requestMode();

    // After a successful search: the broadcasts are followed from now on, also at later openings.
    void followBroadcasts();

    // What the radio last reported since the port opened (the part below 1 GHz, in hertz), and
    // the mode it was last reported or set to.
    std::optional<qint64> frequency() const;
    std::optional<TReceiverMode> mode() const;

    // The mirror of the radio's GHz band switch, which CI-V can neither read nor set: kept here
    // so that every front-end reads and sets the same one.
    bool ghzBand() const;
    void setGhzBand(bool on);

    // The reply wait's 500 ms timer (tmrTimeOut). Starting a running timer leaves its deadline
    // alone, so that a wait nested in another ends with the outer one.
    void startReplyTimer();
    void stopReplyTimer();

    // The port itself, for the status lights.
    ComPort* port() const;

    // Nanoseconds on the monotonic clock, the time base of frameSent and bytesReceived.
    static qint64 monotonicNs();
    // When the port last opened, on that clock; 0 before the first opening.
    qint64 openedAtNs() const;

signals:
    void opened();
    void closed();
    // The device vanished or failed while open; the link is already closed.
    void lost(const QString& summary, const QString& detail);
    void frequencyReported(qint64 hertz, ReceiverLink::Source source);
    void modeReported(TReceiverMode mode);
    void ghzBandChanged(bool on);
    void replyTimedOut();
    // Every frame this program put on the line, and every byte that came in, as it came.
    void frameSent(const QByteArray& frame, qint64 atNs);
    void bytesReceived(const QByteArray& bytes, qint64 atNs);

    // The matchers' text and time-out events, for whoever wants them.
    void frequencyReplyText(const QString& text);
    void modeBroadcastText(const QString& text);
    void modeReplyTimedOut();

private:
    void createMatchers();
    void send(const QByteArray& frame);
    void takeFrequency(const QByteArray& data, Source source);
    void takeMode(const QByteArray& data);
    void portLost(const QString& reason);

    ComPort* pdComPort = nullptr;
    DataPacket* pdGetFreq = nullptr;
    DataPacket* pdGetFreqTx = nullptr;
    DataPacket* pdGetMode = nullptr;
    DataPacket* pdGetModeTx = nullptr;
    QTimer* tmrTimeOut = nullptr;

    quint8 m_radioAddress = CivFrame::ReceiverAddress;
    qint64 m_openedAtNs = 0;
    std::optional<qint64> m_frequency;
    std::optional<TReceiverMode> m_mode;
    bool m_ghzBand = false;
};

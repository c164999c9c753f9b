// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class PacketDispatcher;

// The receiver's serial port, addressed by its COM number: number N opens the device that the
// serial-port map lists as "COMN". The line runs without parity or flow control, with DTR
// and RTS raised while open. Reply matchers (DataPacket) attach to it.
//
// A device that vanishes or fails while open (a USB adapter pulled, the far end of a
// pseudo-terminal closed) closes the port at once and raises portLost once. Requests the
// device cannot carry out (modem lines or 7 data bits on a pseudo-terminal) are not failures of
// the connection and leave the port alone.
class ComPort : public QObject
{
    Q_OBJECT
public:
    explicit ComPort(QObject* parent = nullptr);
    ~ComPort() override;

    // Line settings are stored while closed and apply at once while open; values that no serial
    // line has throw PortSettingError. A new number while open closes the port and opens it
    // again on that number (which may throw PortOpenError and leave it closed).
    int comNumber() const;
    void setComNumber(int n);
    qint32 baud() const;
    void setBaud(qint32 baud);
    int dataBits() const;
    void setDataBits(int bits);
    int stopBits() const;
    void setStopBits(int bits);

    bool isOpen() const;
    QString portName() const; // "COM4" for number 4
    // The device path of the latest opening, whether it succeeded or not.
    QString devicePath() const;

    // Opens the device listed for the number held; throws PortOpenError, leaving the port
    // closed. Opening an open port does nothing.
    void open();
    // Disarms the matchers and closes the device; closing a closed port does nothing.
    void close();
    // Queues the whole string for sending and returns at once; throws PortNotOpenError on a
    // closed port.
    void output(const QByteArray& bytes);

    // For the status lights: the device's descriptor (-1 while closed) and the bytes that
    // wait in the port's own output buffer.
    int handle() const;
    qint64 bytesToWrite() const;
    // Bytes written but not yet on the line: the port's own buffer and the driver's.
    qint64 bytesUnsent() const;
    // Bytes come in but not yet read: the port's own buffer and the driver's.
    qint64 bytesUnread() const;
    // Drops every byte not yet on the line, so that nothing queued goes out later.
    void clearOutput();

    PacketDispatcher* packetDispatcher() const;

signals:
    void opened();
    void closed();
    // The open device vanished or failed; the port is already closed when this is raised.
    void portLost(const QString& reason);
    void bytesQueued(qint64 count);
    void bytesArrived(qint64 count);
    // The bytes themselves, as they came in (for a traffic monitor).
    void received(const QByteArray& bytes);

private:
    void readIncoming();
    void handleError(QSerialPort::SerialPortError error);
    void closeDevice();

    QSerialPort* m_serial;
    PacketDispatcher* m_dispatcher;
    int m_number = 4;
    qint32 m_baudRate = 9600;
    int m_bits = 8;
    int m_stops = 1;
    QString m_device;
};

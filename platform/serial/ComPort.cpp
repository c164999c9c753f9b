// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/ComPort.h"

#include "platform/application/Guard.h"
#include "platform/registry/SerialPortMap.h"
#include "platform/serial/PacketDispatcher.h"
#include "platform/serial/PortErrors.h"

#include <QPointer>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

PortOpenError::Reason reasonOf(QSerialPort::SerialPortError error, const QString& devicePath)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return PortOpenError::Reason::NotFound;
    case QSerialPort::PermissionError:
        // The same error stands for a device the user may not open and for one whose lock
        // another program holds; only the first is cured by rights.
        return ::access(devicePath.toLocal8Bit().constData(), R_OK | W_OK) == 0
            ? PortOpenError::Reason::InUse
            : PortOpenError::Reason::PermissionDenied;
    default:
        return PortOpenError::Reason::Other;
    }
}

QString lossReason(QSerialPort::SerialPortError error, const QString& portName, const QString& devicePath)
{
    // Qt's error text here is often a stale errno of some earlier call, so say what happened.
    const QString what = error == QSerialPort::WriteError ? QStringLiteral("cannot be written")
        : error == QSerialPort::ReadError                 ? QStringLiteral("cannot be read")
                                                          : QStringLiteral("is no longer available");
    return QStringLiteral("%1 (%2) %3; the port has been closed").arg(portName, devicePath, what);
}

// While exclusive, the kernel refuses further opens of the device (except by a privileged
// user): a program that takes no notice of lock files cannot open it behind our back and eat
// the radio's replies. Where the device refuses, the lock file still keeps careful programs out.
void setExclusive(qintptr handle, bool exclusive)
{
    if (handle >= 0)
        ::ioctl(int(handle), exclusive ? TIOCEXCL : TIOCNXCL);
}

bool isFatal(QSerialPort::SerialPortError error)
{
    // Left open, a port in these states reports the same error again tens of thousands of times
    // a second.
    return error == QSerialPort::ReadError || error == QSerialPort::WriteError || error == QSerialPort::ResourceError;
}

} // namespace

ComPort::ComPort(QObject* parent)
    : QObject(parent),
      m_serial(new QSerialPort(this)),
      m_dispatcher(new PacketDispatcher(this))
{
    connect(m_serial, &QSerialPort::readyRead, this, &ComPort::readIncoming);
    connect(m_serial, &QSerialPort::errorOccurred, this, &ComPort::handleError);
    m_dispatcher->setUnreadBytes([this] { return bytesUnread(); });
}

ComPort::~ComPort()
{
    // Quietly: whoever listens to closed() may be half destroyed by now.
    closeDevice();
}

int ComPort::comNumber() const
{
    return m_number;
}

void ComPort::setComNumber(int n)
{
    if (n == m_number)
        return;
    if (!isOpen()) {
        m_number = n;
        return;
    }
    close();
    m_number = n;
    open();
}

qint32 ComPort::baud() const
{
    return m_baudRate;
}

void ComPort::setBaud(qint32 baud)
{
    if (baud <= 0)
        throw PortSettingError(QStringLiteral("%1 is not a valid baud rate").arg(baud));
    m_baudRate = baud;
    if (isOpen())
        m_serial->setBaudRate(baud);
}

int ComPort::dataBits() const
{
    return m_bits;
}

void ComPort::setDataBits(int dataBits)
{
    if (dataBits < 5 || dataBits > 8)
        throw PortSettingError(QStringLiteral("%1 is not a valid number of data bits").arg(dataBits));
    m_bits = dataBits;
    if (isOpen())
        m_serial->setDataBits(QSerialPort::DataBits(dataBits));
}

int ComPort::stopBits() const
{
    return m_stops;
}

void ComPort::setStopBits(int stopBits)
{
    if (stopBits != 1 && stopBits != 2)
        throw PortSettingError(QStringLiteral("%1 is not a valid number of stop bits").arg(stopBits));
    m_stops = stopBits;
    if (isOpen())
        m_serial->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
}

bool ComPort::isOpen() const
{
    return m_serial->isOpen();
}

QString ComPort::portName() const
{
    return QStringLiteral("COM%1").arg(m_number);
}

QString ComPort::devicePath() const
{
    return m_device;
}

void ComPort::open()
{
    if (isOpen())
        return;
    const QString path = SerialPortMap::devicePath(m_number);
    if (path.isEmpty())
        throw PortOpenError(portName(), QString(), PortOpenError::Reason::NotListed, QString());
    m_device = path;

    m_serial->setPortName(path);
    m_serial->setBaudRate(m_baudRate);
    m_serial->setDataBits(QSerialPort::DataBits(m_bits));
    m_serial->setStopBits(m_stops == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_serial->error();
        throw PortOpenError(portName(), path, reasonOf(error, path), m_serial->errorString());
    }
    setExclusive(m_serial->handle(), true);
    // A pseudo-terminal has no modem lines and refuses both; that is no reason to fail.
    m_serial->setDataTerminalReady(true);
    m_serial->setRequestToSend(true);

    m_dispatcher->portOpened();
    emit opened();
}

void ComPort::close()
{
    if (!isOpen())
        return;
    closeDevice();
    emit closed();
}

void ComPort::closeDevice()
{
    m_dispatcher->portClosed();
    if (m_serial->isOpen()) {
        setExclusive(m_serial->handle(), false);
        m_serial->close();
    }
}

void ComPort::output(const QByteArray& bytes)
{
    if (!isOpen())
        throw PortNotOpenError(portName());
    if (bytes.isEmpty())
        return;
    // QSerialPort keeps the whole string in its own buffer and writes it out from the event
    // loop as the device takes it.
    m_serial->write(bytes);
    emit bytesQueued(bytes.size());
}

int ComPort::handle() const
{
    return isOpen() ? int(m_serial->handle()) : -1;
}

qint64 ComPort::bytesToWrite() const
{
    return isOpen() ? m_serial->bytesToWrite() : 0;
}

qint64 ComPort::bytesUnsent() const
{
    if (!isOpen())
        return 0;
    int inDriver = 0;
    if (::ioctl(int(m_serial->handle()), TIOCOUTQ, &inDriver) != 0)
        inDriver = 0;
    return m_serial->bytesToWrite() + inDriver;
}

qint64 ComPort::bytesUnread() const
{
    if (!isOpen())
        return 0;
    int inDriver = 0;
    if (::ioctl(int(m_serial->handle()), FIONREAD, &inDriver) != 0)
        inDriver = 0;
    return m_serial->bytesAvailable() + inDriver;
}

void ComPort::clearOutput()
{
    if (isOpen())
        m_serial->clear(QSerialPort::Output);
}

PacketDispatcher* ComPort::packetDispatcher() const
{
    return m_dispatcher;
}

void ComPort::readIncoming()
{
    const QByteArray bytes = m_serial->readAll();
    if (bytes.isEmpty())
        return;
    const QPointer<ComPort> alive(this);
    runGuarded([&] { emit bytesArrived(bytes.size()); });
    if (alive)
        runGuarded([&] { emit received(bytes); });
    if (alive)
        m_dispatcher->receive(bytes);
}

void ComPort::handleError(QSerialPort::SerialPortError error)
{
    if (!isFatal(error) || !m_serial->isOpen())
        return;
    const QString reason = lossReason(error, portName(), m_device);
    closeDevice();
    const QPointer<ComPort> alive(this);
    runGuarded([&] { emit closed(); });
    if (alive)
        runGuarded([&] { emit portLost(reason); });
}

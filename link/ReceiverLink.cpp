// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ReceiverLink.h"

#include "platform/serial/ComPort.h"
#include "platform/serial/DataPacket.h"

#include <QTimer>

#include <chrono>

namespace {

// The matchers' time-outs as the port component counts them: ticks of 55 ms. The broadcasts'
// five ticks drop a frame whose end does not follow its start within one burst.
constexpr int TickMs = 55;
constexpr int DefaultMatcherTimeoutMs = 2184 * TickMs;
constexpr int BroadcastMatcherTimeoutMs = 5 * TickMs;
constexpr int ReplyWaitMs = 500;

// Longer data parts are no frame the receiver sends.
constexpr qsizetype FrequencyDataLimit = 18;
constexpr qsizetype ModeDataLimit = 8;

// A report's data part holds packed decimal digits or mode codes; a collision byte or the start
// of another frame inside it means the report was broken off.
bool dataIsReport(const QByteArray& data, qsizetype limit)
{
    return data.size() <= limit && !data.contains(CivFrame::Collision) && !data.contains(CivFrame::Preamble);
}

} // namespace

ReceiverLink::ReceiverLink(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("receiverLink"));
    pdComPort = new ComPort(this);
    pdComPort->setObjectName(QStringLiteral("pdComPort"));
    pdComPort->setComNumber(4);
    pdComPort->setBaud(9600);
    createMatchers();

    // A precise timer: a coarse one may tick up to 5 % early and cut the reply wait short.
    tmrTimeOut = new QTimer(this);
    tmrTimeOut->setObjectName(QStringLiteral("tmrTimeOut"));
    tmrTimeOut->setInterval(ReplyWaitMs);
    tmrTimeOut->setTimerType(Qt::PreciseTimer);
    connect(tmrTimeOut, &QTimer::timeout, this, &ReceiverLink::replyTimedOut);

    connect(pdComPort, &ComPort::opened, this, [this] {
        m_openedAtNs = monotonicNs();
        emit opened();
    });
    // However the port closes (asked, or lost), no reply can come for a running wait.
    connect(pdComPort, &ComPort::closed, this, [this] {
        tmrTimeOut->stop();
        emit closed();
    });
    connect(pdComPort, &ComPort::portLost, this, &ReceiverLink::portLost);
    connect(pdComPort, &ComPort::received, this,
            [this](const QByteArray& bytes) { emit bytesReceived(bytes, monotonicNs()); });
}

ReceiverLink::~ReceiverLink() = default;

void ReceiverLink::createMatchers()
{
    const auto matcher = [this](const char* name, const QByteArray& start, int timeoutMs, bool enabled) {
        auto* packet = new DataPacket(pdComPort, this);
        packet->setObjectName(QLatin1String(name));
        packet->setStartString(start);
        packet->setEndString(QByteArray(1, CivFrame::EndOfFrame));
        packet->setTimeout(timeoutMs);
        packet->setEnabled(enabled);
        return packet;
    };
    using namespace CivFrame;
    // Every reply and broadcast comes from the receiver's fixed address. A one-wire bus echoes
    // our own requests back to us; they begin FE FE r 01 and so never match these starts, which
    // all carry 08 as the sender. A frame cut short by a collision (FC) has no FD of its own: the
    // matcher reads on to the FD of whatever frame follows, and dataIsReport() drops the result.
    pdGetFreq = matcher("pdGetFreq", fromReceiver(ControllerAddress, ReadFrequency), DefaultMatcherTimeoutMs, true);
    pdGetFreqTx =
        matcher("pdGetFreqTx", fromReceiver(BroadcastAddress, FrequencyBroadcast), BroadcastMatcherTimeoutMs, true);
    pdGetMode = matcher("pdGetMode", fromReceiver(BroadcastAddress, ModeBroadcast), DefaultMatcherTimeoutMs, false);
    // Replies to a read-mode request, which the program does not use: taken off the line and dropped.
    pdGetModeTx =
        matcher("pdGetModeTx", fromReceiver(ControllerAddress, ReadMode) + '\0', BroadcastMatcherTimeoutMs, true);

    connect(pdGetFreq, &DataPacket::packet, this,
            [this](const QByteArray& data) { takeFrequency(data, Source::Reply); });
    connect(pdGetFreqTx, &DataPacket::packet, this,
            [this](const QByteArray& data) { takeFrequency(data, Source::Broadcast); });
    connect(pdGetMode, &DataPacket::packet, this, &ReceiverLink::takeMode);
    connect(pdGetFreq, &DataPacket::stringPacket, this, &ReceiverLink::frequencyReplyText);
    connect(pdGetMode, &DataPacket::stringPacket, this, &ReceiverLink::modeBroadcastText);
    connect(pdGetModeTx, &DataPacket::timeout, this, &ReceiverLink::modeReplyTimedOut);
}

void ReceiverLink::open(const LineSettings& settings)
{
    pdComPort->setBaud(settings.baud);
    pdComPort->setDataBits(settings.dataBits);
    pdComPort->setStopBits(settings.stopBits);
    pdComPort->setComNumber(settings.portNumber);
    m_radioAddress = settings.radioAddress;
    m_frequency.reset();
    m_mode.reset();
    pdComPort->open();
}

void ReceiverLink::close()
{
    pdComPort->close();
}

bool ReceiverLink::isOpen() const
{
    return pdComPort->isOpen();
}

int ReceiverLink::portNumber() const
{
    return pdComPort->comNumber();
}

void ReceiverLink::setPortNumber(int number)
{
    pdComPort->setComNumber(number);
}

QString ReceiverLink::portName() const
{
    return pdComPort->portName();
}

quint8 ReceiverLink::radioAddress() const
{
    return m_radioAddress;
}

QByteArray ReceiverLink::head() const
{
    return CivFrame::head(m_radioAddress);
}

void ReceiverLink::requestFrequency()
{
    send(CivFrame::readFrequency(m_radioAddress));
}

void ReceiverLink::sendFrequency(qint32 units)
{
    // The set-frequency frame goes to the receiver's fixed address, whatever address was chosen.
    send(CivFrame::setFrequency(units));
}

std::optional<CivFrame::ModeSetting> ReceiverLink::sendMode(TReceiverMode mode)
{
    const auto setting = CivFrame::modeSetting(mode);
    if (!setting)
        return std::nullopt;
    send(CivFrame::setMode(m_radioAddress, *setting));
    m_mode = setting->mode;
    return setting;
}

void ReceiverLink::requestMode()
{
    send(CivFrame::readMode(m_radioAddress));
}

void ReceiverLink::followBroadcasts()
{
    pdGetFreqTx->setEnabled(true);
    pdGetModeTx->setEnabled(true);
    pdGetMode->setEnabled(true);
}

std::optional<qint64> ReceiverLink::frequency() const
{
    return m_frequency;
}

std::optional<TReceiverMode> ReceiverLink::mode() const
{
    return m_mode;
}

bool ReceiverLink::ghzBand() const
{
    return m_ghzBand;
}

void ReceiverLink::setGhzBand(bool on)
{
    if (on == m_ghzBand)
        return;
    m_ghzBand = on;
    emit ghzBandChanged(on);
}

void ReceiverLink::startReplyTimer()
{
    if (!tmrTimeOut->isActive())
        tmrTimeOut->start();
}

void ReceiverLink::stopReplyTimer()
{
    tmrTimeOut->stop();
}

ComPort* ReceiverLink::port() const
{
    return pdComPort;
}

qint64 ReceiverLink::monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 ReceiverLink::openedAtNs() const
{
    return m_openedAtNs;
}

void ReceiverLink::send(const QByteArray& frame)
{
    pdComPort->output(frame);
    emit frameSent(frame, monotonicNs());
}

void ReceiverLink::takeFrequency(const QByteArray& data, Source source)
{
    if (!dataIsReport(data, FrequencyDataLimit))
        return;
    const auto hertz = CivFrame::decodeFrequency(data);
    if (!hertz)
        return;
    m_frequency = *hertz;
    emit frequencyReported(*hertz, source);
}

void ReceiverLink::takeMode(const QByteArray& data)
{
    if (!dataIsReport(data, ModeDataLimit))
        return;
    const auto mode = CivFrame::decodeMode(data);
    if (!mode)
        return;
    m_mode = *mode;
    emit modeReported(*mode);
}

void ReceiverLink::portLost(const QString& reason)
{
    emit lost(QStringLiteral("The connection on %1 was lost.").arg(pdComPort->portName()), reason);
}

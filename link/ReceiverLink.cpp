// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ReceiverLink.h"

#include "frequency/BandPlan.h"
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

// Longer data parts are no frame the receiver sends.
constexpr qsizetype FrequencyDataLimit = 18;
constexpr qsizetype ModeDataLimit = 8;

// A report's data part holds packed decimal digits or mode codes; a collision byte or the start
// of another frame inside it means the report was broken off.
bool dataIsReport(const QByteArray& data, qsizetype limit)
{
    return data.size() <= limit && !data.contains(CivFrame::Collision) && !data.contains(CivFrame::Preamble);
}

// A frame cut off without its end byte runs on into the frame behind it, up to that frame's end:
// when that one begins as the matcher's own frames do, it is whole and is what the radio said.
// Anything else is passed on as it came, for dataIsReport() to judge.
QByteArray lastFrame(const QByteArray& data, const QByteArray& start)
{
    const qsizetype next = data.lastIndexOf(start);
    return next < 0 ? data : data.mid(next + start.size());
}

} // namespace

ReceiverLink::ReceiverLink(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("receiverLink"));
    pdComPort = new ComPort(this);
    pdComPort->setObjectName(QStringLiteral("pdComPort"));
    pdComPort->setComNumber(LineSettings().portNumber);
    pdComPort->setBaud(LineSettings().baud);
    createMatchers();

    // A precise timer: a coarse one may tick up to 5 % early and cut the reply wait short.
    tmrTimeOut = new QTimer(this);
    tmrTimeOut->setObjectName(QStringLiteral("tmrTimeOut"));
    tmrTimeOut->setInterval(ReplyWaitMs);
    tmrTimeOut->setTimerType(Qt::PreciseTimer);
    tmrTimeOut->setSingleShot(true);
    connect(tmrTimeOut, &QTimer::timeout, this, [this] {
        // Judged once what the port has read so far has reached the matchers and been delivered.
        QMetaObject::invokeMethod(
            this, [this, wait = m_replyWait] { replyWaitRanOut(wait, false); }, Qt::QueuedConnection);
    });

    m_askAgain = new QTimer(this);
    m_askAgain->setSingleShot(true);
    connect(m_askAgain, &QTimer::timeout, this, &ReceiverLink::askAgain);

    m_resend = new QTimer(this);
    m_resend->setSingleShot(true);
    m_resend->setTimerType(Qt::PreciseTimer);
    connect(m_resend, &QTimer::timeout, this, &ReceiverLink::resend);

    connect(pdComPort, &ComPort::opened, this, [this] {
        m_openedAtNs = monotonicNs();
        emit opened();
    });
    connect(pdComPort, &ComPort::closed, this, &ReceiverLink::portClosed);
    connect(pdComPort, &ComPort::portLost, this, &ReceiverLink::portLost);
    connect(pdComPort, &ComPort::received, this, [this](const QByteArray& bytes) {
        m_lookedAtNs = monotonicNs();
        emit bytesReceived(bytes, m_lookedAtNs);
        // The jam a radio puts on the bus when it heard two senders at once. No frame carries the
        // byte otherwise: frequencies and channels are packed decimal digits.
        if (bytes.contains(CivFrame::Collision))
            collided();
    });
}

ReceiverLink::~ReceiverLink()
{
    // Whoever waits goes with the link (the window that owns it, or headless mode): the port
    // closing with it must call no one back.
    disconnect(pdComPort, nullptr, this, nullptr);
}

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
    // Replies to a read-mode request nobody waits for: taken off the line and dropped.
    pdGetModeTx =
        matcher("pdGetModeTx", fromReceiver(ControllerAddress, ReadMode) + '\0', BroadcastMatcherTimeoutMs, true);
    // Armed only while a read-mode request waits for its reply, so that the frames above are
    // taken as they always were.
    m_modeReplies = matcher("modeReplies", fromReceiver(ControllerAddress, ReadMode), DefaultMatcherTimeoutMs, false);
    // FE FE 01 08 FB FD (done) and FE FE 01 08 FA FD (refused), from radios that acknowledge.
    m_acknowledged = matcher("acknowledged", fromReceiver(ControllerAddress, Acknowledged), BroadcastMatcherTimeoutMs, true);
    m_refused = matcher("refused", fromReceiver(ControllerAddress, Refused), BroadcastMatcherTimeoutMs, true);

    connect(pdGetFreq, &DataPacket::packet, this, [this](const QByteArray& data) {
        takeFrequency(lastFrame(data, pdGetFreq->startString()), Source::Reply);
    });
    connect(pdGetFreqTx, &DataPacket::packet, this, [this](const QByteArray& data) {
        takeFrequency(lastFrame(data, pdGetFreqTx->startString()), Source::Broadcast);
    });
    connect(pdGetMode, &DataPacket::packet, this, [this](const QByteArray& data) {
        takeMode(lastFrame(data, pdGetMode->startString()), Source::Broadcast);
    });
    connect(m_modeReplies, &DataPacket::packet, this, [this](const QByteArray& data) {
        takeMode(lastFrame(data, m_modeReplies->startString()), Source::Reply);
    });
    // A short time-out drops a frame cut off without its end byte and switches its matcher off;
    // the frames behind it are whole, so it looks for them again at once.
    for (DataPacket* packet : {pdGetFreqTx, pdGetModeTx, m_acknowledged, m_refused}) {
        connect(packet, &DataPacket::timeout, this, [this, packet] {
            if (isOpen())
                packet->setEnabled(true);
        });
    }
    connect(m_acknowledged, &DataPacket::packet, this, [this](const QByteArray& data) {
        if (data.isEmpty())
            takeAcknowledgement(true);
    });
    connect(m_refused, &DataPacket::packet, this, [this](const QByteArray& data) {
        if (data.isEmpty())
            takeAcknowledgement(false);
    });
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
    m_baud = settings.baud;
    m_frequencyKnown = false;
    m_found = false;
    m_answering = true;
    m_selectedChannel.reset();
    m_memoryMode = false;
    // Another port, rate or radio: its replies are learned again.
    m_slowestReplyMs.reset();
    m_fastestReplyNs.reset();
    m_late.reset();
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

bool ReceiverLink::found() const
{
    return m_found;
}

qint64 ReceiverLink::frequency() const
{
    return m_frequency;
}

bool ReceiverLink::frequencyKnown() const
{
    return m_frequencyKnown;
}

void ReceiverLink::restoreFrequency(qint64 hertz)
{
    storeFrequency(hertz);
}

qint64 ReceiverLink::fullFrequency() const
{
    return BandPlan::fullFrequency(m_frequency, m_ghzBand);
}

std::optional<TReceiverMode> ReceiverLink::mode() const
{
    return m_mode;
}

void ReceiverLink::setKnownMode(TReceiverMode mode)
{
    storeMode(mode);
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

bool ReceiverLink::answering() const
{
    return m_answering;
}

bool ReceiverLink::simulating() const
{
    return m_simulating;
}

void ReceiverLink::setSimulation(bool on)
{
    if (on == m_simulating)
        return;
    m_simulating = on;
    emit simulationChanged(on);
}

qint64 ReceiverLink::simulatedFrequency() const
{
    return m_simulatedFrequency;
}

void ReceiverLink::setSimulatedFrequency(qint64 hertz)
{
    if (hertz == m_simulatedFrequency)
        return;
    m_simulatedFrequency = hertz;
    emit simulatedFrequencyChanged(hertz);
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

void ReceiverLink::storeFrequency(qint64 hertz)
{
    if (hertz == m_frequency)
        return;
    m_frequency = hertz;
    emit frequencyChanged(hertz);
}

void ReceiverLink::storeMode(TReceiverMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

void ReceiverLink::takeFrequency(const QByteArray& data, Source source)
{
    if (!dataIsReport(data, FrequencyDataLimit)) {
        if (source == Source::Reply)
            collided();
        return;
    }
    const auto hertz = CivFrame::decodeFrequency(data);
    if (!hertz)
        return;
    heard();
    m_frequencyKnown = true;
    storeFrequency(*hertz);
    emit frequencyReported(*hertz, source);
    if (m_searchRound > 0) {
        searchTookFrequency(source);
        return;
    }
    if (source == Source::Reply && tookLateReply(Request::Kind::ReadFrequency))
        return;
    if (headIs(Request::Kind::Tune) && *hertz == qint64(*m_queue.first().units) * 100)
        m_queue.first().confirmed = true;
    if (source == Source::Reply && (headIs(Request::Kind::Tune) || headIs(Request::Kind::ReadFrequency)))
        replyCame();
}

void ReceiverLink::takeMode(const QByteArray& data, Source source)
{
    if (!dataIsReport(data, ModeDataLimit)) {
        if (source == Source::Reply)
            collided();
        return;
    }
    const auto mode = CivFrame::decodeMode(data);
    if (!mode)
        return;
    heard();
    // The report goes out before the mode is taken, so that a front-end can tell the radio's own
    // change (this report) from one it asked for.
    emit modeReported(*mode, source);
    // A set still waiting in the queue is where the mode is going: an older report does not undo it.
    if (!setModeWaiting())
        storeMode(*mode);
    if (source == Source::Reply && tookLateReply(Request::Kind::ReadMode))
        return;
    if (source == Source::Reply && headIs(Request::Kind::ReadMode))
        replyCame();
}

void ReceiverLink::takeAcknowledgement(bool done)
{
    heard();
    if (headIs(Request::Kind::Command) || headIs(Request::Kind::SetMode))
        finish(done ? Outcome::Confirmed : Outcome::Refused);
    else if (!done && (headIs(Request::Kind::ReadFrequency) || headIs(Request::Kind::ReadMode)))
        finish(Outcome::Refused);
}

void ReceiverLink::portClosed()
{
    // However the port closes (asked, or lost), no reply can come for anything waiting.
    stopReplyWait();
    m_askAgain->stop();
    m_resend->stop();
    m_modeReplies->setEnabled(false);
    m_found = false;
    if (m_searchRound > 0)
        endSearch(Outcome::Lost);
    failAll(Outcome::Lost);
    emit closed();
}

void ReceiverLink::portLost(const QString& reason)
{
    emit lost(QStringLiteral("The connection on %1 was lost.").arg(pdComPort->portName()), reason);
}

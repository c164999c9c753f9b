// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/VirtualR7000.h"

#include <QRandomGenerator>

using namespace virtualr7000;

VirtualR7000::VirtualR7000(QObject* parent)
    : QObject(parent)
{
}

void VirtualR7000::receive(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // The echo comes first: it is the controller's own signal on the shared wire, there before
    // the radio can have understood a single frame.
    if (m_echo)
        emit transmitted(bytes.toByteArray());
    if (m_deaf) {
        m_assembler.reset();
        return;
    }
    // One call may complete no frame, one or several; they are carried out in the order they are
    // returned.
    for (const QByteArray& frame : m_assembler.feed(bytes))
        handle(frame);
}

void VirtualR7000::receiveGarbled(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_echo)
        emit transmitted(bytes.toByteArray());
    m_garbledBytes += bytes.size();
    // Without this the start of a frame from before the garbled bytes could be joined to good
    // bytes after them.
    m_assembler.reset();
}

void VirtualR7000::setEcho(bool on)
{
    m_echo = on;
}

void VirtualR7000::setAddress(quint8 address)
{
    m_address = address;
}

void VirtualR7000::setAck(bool on)
{
    m_ack = on;
}

bool VirtualR7000::tune(qint64 hz)
{
    // 145000100 passes; 145000050 leaves a remainder of 50 and is refused before anything changes.
    if (hz < LowestFrequency || hz > HighestFrequency || hz % FrequencyStep != 0)
        return false;
    changeFrequency(hz);
    // The broadcast goes out even when the dial was already on this frequency; only the
    // frequencyChanged() signal is held back then.
    if (!m_memory.memoryMode())
        broadcast(command::FrequencyBroadcast, encodeFrequency(m_frequency));
    return true;
}

void VirtualR7000::setMode(Mode mode)
{
    changeMode(mode);
    if (!m_memory.memoryMode())
        broadcast(command::ModeBroadcast, encodeMode(m_mode));
}

void VirtualR7000::setGhz(bool on)
{
    m_ghz = on;
}

void VirtualR7000::setSilent(bool on)
{
    m_silent = on;
}

void VirtualR7000::setDeaf(bool on)
{
    // Nothing half heard before the spell is taken for the start of a frame after it.
    m_assembler.reset();
    m_deaf = on;
}

void VirtualR7000::noise(int count)
{
    if (count <= 0)
        return;
    QByteArray bytes(count, '\0');
    // The upper bound is exclusive, so the values run from 0 to 255.
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    emit transmitted(bytes);
}

void VirtualR7000::injectRaw(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        emit transmitted(bytes.toByteArray());
}

void VirtualR7000::sendBroadcast(quint8 command, QByteArrayView data)
{
    // Emits the signals itself instead of going through send(), which would drop the frame while
    // the radio is silent.
    const QByteArray frame = buildFrame(BroadcastAddress, m_address, command, data);
    emit frameSent(frame);
    emit transmitted(frame);
}

// Filters the log against the address the radio has now, so after setAddress() frames sent to the
// former address no longer count.
QList<QByteArray> VirtualR7000::commandsHeard(quint8 command) const
{
    QList<QByteArray> frames;
    for (const QByteArray& frame : m_framesHeard) {
        const std::optional<Frame> parsed = parseFrame(frame);
        if (parsed && parsed->to == m_address && parsed->command == command)
            frames.append(frame);
    }
    return frames;
}

void VirtualR7000::clearLog()
{
    m_framesHeard.clear();
    m_garbledBytes = 0;
}

void VirtualR7000::handle(const QByteArray& frame)
{
    // Logged before the address is checked, so frames for other stations are kept too, though only
    // those for this radio are executed.
    m_framesHeard.append(frame);
    emit frameHeard(frame);
    const std::optional<Frame> parsed = parseFrame(frame);
    if (parsed && parsed->to == m_address)
        execute(*parsed);
}

void VirtualR7000::execute(const Frame& frame)
{
    // Answers go to whoever asked: the sending address of the request.
    switch (frame.command) {
    // A read carries no data. With data it is refused, and that refusal is sent only when
    // acknowledgements are on.
    case command::ReadFrequency:
    case command::ReadMode:
        if (frame.data.isEmpty())
            answerRead(frame.from, frame.command);
        else
            acknowledge(frame.from, false);
        break;
    case command::SetFrequency:
        // The setting is applied first, so frequencyChanged() is emitted before the
        // acknowledgement goes out.
        acknowledge(frame.from, applyFrequency(frame.data));
        break;
    case command::SetMode:
        acknowledge(frame.from, applyMode(frame.data));
        break;
    case command::VfoMode:
    case command::MemoryMode:
    case command::MemoryWrite:
    case command::MemoryClear:
        executeMemory(frame);
        break;
    // An unknown command changes nothing and is refused like a bad setting.
    default:
        acknowledge(frame.from, false);
        break;
    }
}

bool VirtualR7000::applyFrequency(QByteArrayView data)
{
    const std::optional<qint64> hz = decodeFrequency(data);
    // The empty result is tested first, since the tests after it read the value. The limits are
    // the same as in tune(), but a set command causes no broadcast.
    if (!hz || *hz < LowestFrequency || *hz > HighestFrequency || *hz % FrequencyStep != 0)
        return false;
    changeFrequency(*hz);
    return true;
}

bool VirtualR7000::applyMode(QByteArrayView data)
{
    const std::optional<Mode> mode = decodeMode(data);
    if (!mode)
        return false;
    changeMode(*mode);
    return true;
}

void VirtualR7000::changeFrequency(qint64 hz)
{
    // Setting the present value again emits nothing, so listeners hear of real changes only.
    if (hz == m_frequency)
        return;
    m_frequency = hz;
    emit frequencyChanged(hz);
}

void VirtualR7000::changeMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

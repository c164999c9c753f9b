// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/virtual-r7000/CivCodec.h"
#include "tools/virtual-r7000/FrameAssembler.h"
#include "tools/virtual-r7000/MemoryBank.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>

// The receiver as seen from its CI-V port. It is fed the bytes a controller sends, keeps the
// radio's state and puts its answers, broadcasts and the bus echo on the line through
// transmitted(). It knows nothing of ports or timing, so tests can run it in-process and the
// virtual-r7000 program can put it behind a pseudo-terminal.
//
// The radio reports and accepts only the part of the frequency below 1 GHz, to 100 Hz; the GHz
// band is a switch of its own on the front panel.
//
// frequency() and mode() are the VFO's. In memory mode the display shows the selected channel
// instead, and the read commands answer with it; set commands and the front panel's tune and mode
// still change the VFO, and the panel broadcasts nothing then, since the display stays as it is.
class VirtualR7000 : public QObject
{
    Q_OBJECT

public:
    using Mode = virtualr7000::Mode;
    using MemoryBank = virtualr7000::MemoryBank;

    static constexpr quint8 DefaultAddress = 0x08;
    static constexpr qint64 LowestFrequency = 25'000'000;
    static constexpr qint64 HighestFrequency = 999'999'900;
    static constexpr qint64 FrequencyStep = 100;

    explicit VirtualR7000(QObject* parent = nullptr);

    // Bytes the controller sent, in any split.
    void receive(QByteArrayView bytes);
    // Bytes that reached the line at a baud rate other than the radio's: the bus echoes them,
    // the radio hears only framing errors and drops any frame in progress.
    void receiveGarbled(QByteArrayView bytes);

    qint64 frequency() const { return m_frequency; }
    bool ghz() const { return m_ghz; }
    Mode mode() const { return m_mode; }
    bool silent() const { return m_silent; }
    bool deaf() const { return m_deaf; }
    bool echo() const { return m_echo; }
    quint8 address() const { return m_address; }
    bool ack() const { return m_ack; }
    MemoryBank& memory() { return m_memory; }
    const MemoryBank& memory() const { return m_memory; }

    // The one-wire bus returns every byte the controller sends; on by default.
    void setEcho(bool on);
    void setAddress(quint8 address);
    // Answer set commands with FB (done) or FA (refused), as later radios on the bus do.
    void setAck(bool on);

    // Front panel. tune() refuses (returns false, changes nothing) a frequency outside
    // LowestFrequency .. HighestFrequency or off the 100 Hz grid. tune() and setMode() send the
    // matching broadcast; the GHz switch has no broadcast of its own, since the radio reports
    // only the part below 1 GHz.
    bool tune(qint64 hz);
    void setMode(Mode mode);
    void setGhz(bool on);
    // Memory mode showing this channel, or back to the VFO: the front panel's buttons. Each
    // broadcasts what the display then shows (nothing for a blank channel). recall() refuses a
    // number that is not a channel.
    bool recall(int channel);
    void showVfo();
    // A silent radio still hears and obeys but puts nothing of its own on the line: no replies,
    // no acknowledgements, no broadcasts. The bus echo belongs to the interface and goes on.
    void setSilent(bool on);
    // A deaf radio takes in nothing that reaches it (as when it is switched off): no frame of
    // that time is ever carried out. The bus echo goes on.
    void setDeaf(bool on);
    // Random bytes on the line, as when the radio is switched on or a relay clicks.
    void noise(int count);

    // For tests: bytes put on the line exactly as given, and a broadcast with any data part.
    // Both go out even while the radio is silent.
    void injectRaw(QByteArrayView bytes);
    void sendBroadcast(quint8 command, QByteArrayView data);

    // Every well-formed frame heard on the bus, whatever its address, oldest first.
    const QList<QByteArray>& framesHeard() const { return m_framesHeard; }
    // The frames heard with this command, addressed to this radio.
    QList<QByteArray> commandsHeard(quint8 command) const;
    qsizetype garbledBytes() const { return m_garbledBytes; }
    void clearLog();

signals:
    // Everything that appears on the controller's receive line, in order.
    void transmitted(const QByteArray& bytes);
    void frameHeard(const QByteArray& frame);
    // A frame the radio sent of its own (reply, acknowledgement or broadcast).
    void frameSent(const QByteArray& frame);
    void frequencyChanged(qint64 hz);
    void modeChanged(virtualr7000::Mode mode);
    // A one-shot fault of the memory bank: the line to the controller is lost now.
    void hangUpRequested();

private:
    void handle(const QByteArray& frame);
    void execute(const virtualr7000::Frame& frame);
    bool applyFrequency(QByteArrayView data);
    bool applyMode(QByteArrayView data);
    // In VirtualR7000Memory.cpp: the memory commands and the reads that depend on the display.
    void executeMemory(const virtualr7000::Frame& frame);
    void answerRead(quint8 controller, quint8 command);
    void broadcastDisplay();
    // In VirtualR7000Output.cpp: what the radio sends.
    void acknowledge(quint8 controller, bool done);
    void reply(quint8 controller, quint8 command, QByteArrayView data);
    void broadcast(quint8 command, QByteArrayView data);
    void send(const QByteArray& frame);
    void changeFrequency(qint64 hz);
    void changeMode(Mode mode);

    virtualr7000::FrameAssembler m_assembler;
    qint64 m_frequency = 145'000'000;
    bool m_ghz = false;
    Mode m_mode = Mode::FMN;
    bool m_silent = false;
    bool m_deaf = false;
    bool m_echo = true;
    quint8 m_address = DefaultAddress;
    bool m_ack = false;
    MemoryBank m_memory;
    QList<QByteArray> m_framesHeard;
    qsizetype m_garbledBytes = 0;
};

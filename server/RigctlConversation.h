// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/RadioBackend.h"
#include "server/RigctlCommand.h"

#include <QByteArray>
#include <QByteArrayView>

// One client's side of the protocol: its lines read command by command and answered from the
// radio, with what rigctld keeps for each connection (the response form a prefix has set,
// whether the client has checked for VFO mode). No sockets, so that whole exchanges are tested
// and fuzzed without a network.
class RigctlConversation
{
public:
    explicit RigctlConversation(RadioBackend* radio);

    enum class Outcome {
        LineDone, // nothing more on this line
        Answered, // a command was answered, or something was passed over: go on
        Waiting, // a command waits for the radio: call askRadio(), then radioAnswered()
        Quit, // answered; the client leaves
    };

    // The line (without its end-of-line character) must stay as it is until the line is done.
    void startLine(QByteArrayView line);
    // Reads the next command of the line and appends its answer to out.
    Outcome next(QByteArray& out);

    // What the last call of next() read, for checks of the reader in whole conversations.
    const Rigctl::Step& lastStep() const { return m_step; }

    // Asks the radio for what the waiting command wants; the radio calls done exactly once.
    void askRadio(RadioBackend::Done done);
    // The radio's word on the waiting command: its answer is appended to out.
    void radioAnswered(RadioBackend::Result result, QByteArray& out);

private:
    // What a waiting command asks of the radio.
    enum class Ask : quint8 {
        Tune,
        MemoryMode,
        VfoMode,
        Channel,
        WriteFromVfo,
        ClearChannel,
    };

    Outcome execute(const Rigctl::Request& request, QByteArray& out);
    Outcome wait(const Rigctl::Request& request, Ask ask, qint64 value = 0);
    void setMode(const Rigctl::Request& request, QByteArray& out);
    Outcome setVfo(const Rigctl::Request& request, QByteArray& out);
    Outcome setMemory(const Rigctl::Request& request, QByteArray& out);
    Outcome operateChannel(const Rigctl::Request& request, QByteArray& out);
    void getMemory(const Rigctl::Request& request, QByteArray& out);
    void getVfoInfo(const Rigctl::Request& request, QByteArray& out);
    void getLevel(const Rigctl::Request& request, QByteArray& out);
    void scan(const Rigctl::Request& request, QByteArray& out);

    RadioBackend* m_radio;
    Rigctl::LineReader m_reader;
    Rigctl::Form m_form;
    Rigctl::Step m_step;
    bool m_checkedVfo = false;
    Rigctl::Request m_waiting;
    Ask m_ask = Ask::Tune;
    qint64 m_value = 0; // the hertz of a tuning, the number of a channel
};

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
        Tuning, // a set_freq waits for the radio: tune to tuningHertz(), then call tuned()
        Quit, // answered; the client leaves
    };

    // The line (without its end-of-line character) must stay as it is until the line is done.
    void startLine(QByteArrayView line);
    // Reads the next command of the line and appends its answer to out.
    Outcome next(QByteArray& out);

    // What the last call of next() read, for checks of the reader in whole conversations.
    const Rigctl::Step& lastStep() const { return m_step; }

    qint64 tuningHertz() const { return m_hertz; }
    // The radio's word on the tuning: its answer is appended to out.
    void tuned(RadioBackend::Result result, QByteArray& out);

private:
    Outcome execute(const Rigctl::Request& request, QByteArray& out);
    void setMode(const Rigctl::Request& request, QByteArray& out);
    void setVfo(const Rigctl::Request& request, QByteArray& out);

    RadioBackend* m_radio;
    Rigctl::LineReader m_reader;
    Rigctl::Form m_form;
    Rigctl::Step m_step;
    bool m_checkedVfo = false;
    Rigctl::Request m_tuning;
    qint64 m_hertz = 0;
};

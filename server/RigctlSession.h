// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/RigctlConversation.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTimer;
class RadioBackend;
class RigctlSocket;

// One client's connection: its input read as it comes and served command by command, answers
// strictly in order. A command that waits for the radio (a tuning, a memory command) holds this
// client's later commands until the radio has confirmed it; other clients go on meanwhile. A client that has
// half-closed gets every answer before the connection closes.
class RigctlSession : public QObject
{
    Q_OBJECT
public:
    RigctlSession(qintptr descriptor, RadioBackend* radio, QObject* parent = nullptr);
    ~RigctlSession() override;

    QString peer() const;
    // Milliseconds since the client last sent anything (or connected).
    qint64 idleMs() const { return m_lastInput.elapsed(); }
    // Ends the connection at once; reason says why (empty: in order).
    void drop(const QString& reason);

    // A line may hold at most this many bytes; a client that sends more without a line end is
    // cut off. Input waiting behind a command that waits for the radio is held to
    // MaxPendingInput, after which the client's input waits in the system until the radio has
    // answered. Once more than MaxUnreadOutput of answers wait for the client to take them, its
    // next commands wait too (as its input, in time, in the system), so that a client that
    // sends everything before it reads gets every answer; one that takes nothing of them for
    // MaxStallMs is cut off.
    static constexpr qsizetype MaxLineLength = 1024;
    static constexpr qsizetype MaxPendingInput = 64 * 1024;
    static constexpr qsizetype MaxUnreadOutput = 256 * 1024;
    static constexpr int MaxStallMs = 10000;

signals:
    // The connection has ended; reason is empty for an orderly end. The session deletes itself
    // once the connection is closed.
    void finished(const QString& reason);

private:
    void readInput();
    void serve();
    bool startLine();
    void askRadio();
    void closeWhenAnswered();
    void answersTaken();
    void end(const QString& reason);

    RigctlSocket* m_socket;
    QTimer* m_stall; // runs while answers wait for the client
    RigctlConversation m_conversation;
    QByteArray m_input;
    qsizetype m_inputStart = 0; // what is before it has been read into lines
    QByteArray m_line; // the line being served, kept while the radio is asked
    QByteArray m_answers; // reused for each command's answer
    QElapsedTimer m_lastInput;
    bool m_lineOpen = false;
    bool m_waiting = false;
    bool m_asking = false;
    bool m_held = false; // the client's answers pile up: serving waits until it takes them
    bool m_finished = false;
};

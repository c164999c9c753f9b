// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/RigctlCommand.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;
class RadioBackend;

// One client's connection: lines in, answers out, strictly in order. A tuning holds this
// client's later lines until the radio has confirmed it; other clients go on meanwhile.
class RigctlSession : public QObject
{
    Q_OBJECT
public:
    RigctlSession(QTcpSocket* socket, RadioBackend* radio, QObject* parent = nullptr);
    ~RigctlSession() override;

    QString peer() const { return m_peer; }

    // A line may hold at most this many bytes; a client that sends more without a line end,
    // or leaves this many unread answers, is cut off.
    static constexpr qsizetype MaxLineLength = 1024;
    static constexpr qsizetype MaxPendingInput = 64 * 1024;
    static constexpr qsizetype MaxUnreadOutput = 256 * 1024;

signals:
    // The connection has ended; reason is empty for an orderly end. The session deletes itself
    // once the socket has closed.
    void finished(const QString& reason);

private:
    void readInput();
    void serveLines();
    void execute(const Rigctl::Request& request);
    void reply(const QByteArray& text);
    void drop(const QString& reason);

    QTcpSocket* m_socket;
    RadioBackend* m_radio;
    QString m_peer;
    QByteArray m_input;
    bool m_waiting = false;
    bool m_finished = false;
};

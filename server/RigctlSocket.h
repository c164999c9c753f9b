// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A client's TCP connection on its own descriptor. QTcpSocket cannot serve a client that has
// half-closed (sent everything, then shut its sending side): it drops the connection and the
// answers still to be written. Here the end of the client's input is only that, and the
// connection closes once the answers have gone out.
class RigctlSocket : public QObject
{
    Q_OBJECT
public:
    // Takes over the connected, accepted descriptor.
    explicit RigctlSocket(qintptr descriptor, QObject* parent = nullptr);
    ~RigctlSocket() override;

    // "address:port" of the client.
    QString peer() const { return m_peer; }

    // Appends what has arrived, at most room bytes, to buffer; returns how many. Once the client
    // has sent all it will, inputEnded() is true and nothing more comes.
    qsizetype read(QByteArray& buffer, qsizetype room);
    bool inputEnded() const { return m_inputEnded; }
    // Whether readable() is raised when input arrives; off, the client's input waits in the
    // system, which in time makes the client wait too.
    void setReading(bool on);

    // Appended to what is to be sent; goes out on flush() and as the client takes it.
    void write(QByteArrayView bytes);
    void flush();
    // Answers written but not yet taken by the client.
    qsizetype unsent() const { return m_output.size() - m_sent; }

    // An orderly end: closes once everything written has gone out.
    void closeWhenSent();
    // Closes at once, dropping what was not sent.
    void abort();
    bool isOpen() const { return m_descriptor >= 0; }

signals:
    void readable();
    // The client has taken some of what was written.
    void taken();
    // Everything written has been sent.
    void drained();
    // The descriptor is closed: after closeWhenSent() or abort(), or because the client is gone.
    void closed();

private:
    void sendSome();
    void closeNow();

    int m_descriptor;
    QString m_peer;
    QSocketNotifier* m_readNotifier;
    QSocketNotifier* m_writeNotifier;
    QByteArray m_output;
    qsizetype m_sent = 0;
    bool m_inputEnded = false;
    bool m_closing = false;
};

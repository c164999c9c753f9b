// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class ComPort;
class PacketDispatcher;

// One reply matcher on a ComPort: raises packet() with the bytes strictly between its start
// string and its end string each time such a frame arrives while it is armed (see
// PacketMatcher for the rules). Its owner names it with setObjectName.
//
// Handlers run on the GUI thread from the event loop; an exception escaping one goes to the
// default error display and the matcher carries on.
class DataPacket : public QObject
{
    Q_OBJECT
public:
    explicit DataPacket(ComPort* port, QObject* parent = nullptr);
    ~DataPacket() override;

    void setStartString(const QByteArray& s); // in force from the next arming
    QByteArray startString() const;
    void setEndString(const QByteArray& s);
    QByteArray endString() const;
    void setTimeout(int milliseconds); // from the start string's completion; 0: none
    int timeoutMs() const;
    void setEnabled(bool on); // enabling while the port is open arms at once
    bool isEnabled() const;

signals:
    void packet(const QByteArray& data);
    void stringPacket(const QString& data); // the same bytes as Latin-1 text
    void timeout();

private:
    friend class PacketDispatcher;
    void deliverPacket(const QByteArray& data);
    void deliverTimeout();

    // The matcher's settings, kept here too so that they outlive a port destroyed first.
    QByteArray m_start;
    QByteArray m_end;
    bool m_enabled = true;
    int m_timeout = 0;

    QPointer<PacketDispatcher> m_dispatcher;
    int m_id = 0;
};

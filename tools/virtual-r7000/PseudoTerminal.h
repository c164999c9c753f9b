// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QTimer>

#include <stdexcept>

class QSocketNotifier;

namespace virtualr7000 {

class PseudoTerminalError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The radio's end of a pseudo-terminal; a controller opens the other end (devicePath()) as its
// serial port. The device stays usable across any number of controllers opening and closing it.
//
// While no controller has the device open the kernel reports a hang-up on this end, and a watch
// on it would fire without pause; so the watch is then switched off and the device is looked at
// every few milliseconds instead. Bytes for an absent controller are dropped, and so are those the
// last one left unread: a real line does not keep them for whoever plugs in next.
class PseudoTerminal : public QObject
{
    Q_OBJECT

public:
    // Opens a raw 8N1 pseudo-terminal at this rate; throws PseudoTerminalError.
    explicit PseudoTerminal(int baud, QObject* parent = nullptr);
    ~PseudoTerminal() override;

    QString devicePath() const { return m_devicePath; }
    bool controllerPresent() const { return m_controllerPresent; }
    // The rate the controller set on its end; 0 when it is not a standard one.
    int lineBaud() const;

    void write(QByteArrayView bytes);

signals:
    void received(const QByteArray& bytes);
    void controllerOpened();
    void controllerClosed();

private:
    void readAvailable();
    void lookForController();
    bool hungUp() const;
    void loseController();
    void discardUnread();

    int m_master = -1;
    QString m_devicePath;
    QSocketNotifier* m_readNotifier = nullptr;
    QTimer m_lookForController;
    bool m_controllerPresent = false;
};

} // namespace virtualr7000

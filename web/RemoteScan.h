// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/RemoteMessage.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class Scanner;

// The scan as the browsers see and work it: the program's scanner (the window's, or headless
// mode's), asked as its panel asks it. Start scans the list the program has chosen (the scan
// panel's, or --scan's), as a rigctld client's start does.
//   {"type":"scan","active":true,"state":"stopped","list":"Marine",
//    "channel":{"hertz":156800000,"frequency":"156.8000","name":"Ch 16"},"stoppedAt":{...},
//    "message":""}
// "channel" is where the scan last put the radio, "stoppedAt" the channel whose squelch opened
// while it stays there; "message" what the scanner last said (why it could not start, ended, paused).
class RemoteScan : public QObject
{
    Q_OBJECT
public:
    explicit RemoteScan(QObject* parent = nullptr);

    // None: the browsers are sent nothing of a scan, and refused one.
    void setScanner(Scanner* scanner);
    bool hasScanner() const { return !m_scanner.isNull(); }

    // Empty without a scanner.
    QByteArray state() const;
    // What the browser asked of the scan; an error for that browser alone, or empty.
    QString obey(RemoteCommand::ScanAction action);

signals:
    void changed();

private:
    void say(const QString& message);

    QPointer<Scanner> m_scanner;
    QString m_said;
};

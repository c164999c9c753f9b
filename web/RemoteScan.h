// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/RemoteMessage.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Scanner;
struct ScanMaterial;

// The scan as the browsers see and work it: the program's scanner (the window's, or headless
// mode's), asked as its panel asks it. Start scans the list the program has as its current one.
//   {"type":"scan","active":true,"state":"stopped","list":"Marine",
//    "channel":{"hertz":156800000,"frequency":"156.8000","name":"Ch 16"},"stoppedAt":{...},
//    "message":""}
// "channel" is where the scan last put the radio, "stoppedAt" the channel whose squelch opened
// while it stays there; "message" what the scanner last said (why it could not start, ended, paused).
class RemoteScan : public QObject
{
    Q_OBJECT
public:
    using CurrentList = std::function<QString()>;
    using Material = std::function<ScanMaterial()>;

    explicit RemoteScan(QObject* parent = nullptr);

    // None: the browsers are sent nothing of a scan, and refused one.
    void setScanner(Scanner* scanner, CurrentList currentList, Material material);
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
    CurrentList m_currentList;
    Material m_material;
    QString m_said;
};

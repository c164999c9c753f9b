// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QObject>

class ReceiverLink;
class TrafficRecorder;
struct TrafficRow;

// Appends the monitor's lines for a link's traffic to a file, tab separated, one line a row,
// each flushed as it is written so that nothing is lost when the program ends abruptly.
class TrafficLog : public QObject
{
    Q_OBJECT
public:
    // Opens the file for appending and starts at once; throws Error when it cannot be opened.
    TrafficLog(ReceiverLink* link, const QString& path, QObject* parent = nullptr);

    QString path() const;

private:
    void write(const TrafficRow& row);

    QFile m_file;
    TrafficRecorder* m_recorder;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace virtualr7000 {

// Reads text lines from a file descriptor (the front panel's standard input) in the event loop.
class LineReader : public QObject
{
    Q_OBJECT

public:
    explicit LineReader(int fd, QObject* parent = nullptr);

signals:
    void lineRead(const QString& line);
    // End of input (or a read error): no more lines will come.
    void finished();

private:
    void readAvailable();

    int m_fd;
    QSocketNotifier* m_notifier;
    QByteArray m_pending;
};

} // namespace virtualr7000

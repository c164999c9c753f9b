// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace virtualr7000 {

// Lets bytes out no faster than a serial line at this baud rate carries them (8N1: ten bits a
// byte). Each byte is handed on once its stop bit would have been sent.
class PacedLine : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(QByteArrayView)>;

    PacedLine(int baud, Sink sink, QObject* parent = nullptr);

    void send(QByteArrayView bytes);
    bool idle() const { return m_queue.isEmpty(); }

private:
    void release();

    Sink m_sink;
    qint64 m_byteTimeNs;
    QByteArray m_queue;
    QElapsedTimer m_clock;
    qint64 m_nextDueNs = 0;
    QTimer m_timer;
};

} // namespace virtualr7000

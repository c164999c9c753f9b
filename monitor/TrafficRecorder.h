// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/FrameSplitter.h"
#include "monitor/TrafficRow.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <deque>

class ReceiverLink;
class QTimer;

// Watches a link's traffic and turns it into rows: every frame sent, and the received bytes cut
// into frames, noise runs and collisions, each named in words, and a row where the port opened.
// It only listens to the link's signals, so watching changes nothing on the line.
class TrafficRecorder : public QObject
{
    Q_OBJECT
public:
    // Bytes held (an unfinished frame or noise run) are decided after the line was quiet this long.
    static constexpr int QuietMs = 250;
    // How long a sent frame waits for its echo, and how many may wait at once.
    static constexpr qint64 EchoWindowNs = 2'000'000'000;
    static constexpr qsizetype MostAwaitingEcho = 32;

    explicit TrafficRecorder(ReceiverLink* link, QObject* parent = nullptr);

    void start();
    void stop();
    bool isRecording() const;

signals:
    void recorded(const TrafficRow& row);

private:
    void restart();
    void markOpening();
    void takeSent(const QByteArray& frame, qint64 atNs);
    void takeReceived(const QByteArray& bytes, qint64 atNs);
    void takeQuiet();
    void takePieces(const QList<FrameSplitter::Piece>& pieces);
    bool isEcho(const QByteArray& frame, qint64 atNs);
    qint64 clockMs(qint64 atNs) const;

    struct SentFrame
    {
        QByteArray bytes;
        qint64 atNs;
    };

    ReceiverLink* m_link;
    // The wall clock less the link's monotonic clock, in milliseconds; taken afresh at each
    // opening, so that a clock set meanwhile counts from then on.
    qint64 m_clockOffsetMs = 0;
    FrameSplitter m_splitter;
    std::deque<SentFrame> m_awaitingEcho;
    QTimer* m_quiet;
    QList<QMetaObject::Connection> m_connections;
};

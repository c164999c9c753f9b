// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/CaptureFeed.h"

#include <QByteArray>
#include <QObject>
#include <QString>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// One PulseAudio source recorded on libpulse's own thread: each fragment the server sends goes
// from the stream's read callback into a CaptureFeed there, and what the feed has to tell comes
// out as this object's signals, queued to the thread that owns it. Nothing wakes that thread
// while nothing changes.
//
// Stopped (the stream disconnected, libpulse's thread ended) by stop() or when it is deleted;
// what was queued before still arrives, so the owner disconnects from it first when that matters.
class PulseSource : public QObject
{
    Q_OBJECT
public:
    PulseSource(CaptureFeed* feed, QObject* parent = nullptr);
    ~PulseSource() override;

    // Connects to the sound server and records the source of that name with fragments of
    // periodMs: false, with the server's reason, when it cannot.
    bool start(const QByteArray& sourceName, int periodMs, QString* error);
    void stop();

signals:
    void squelchChanged(bool open, qint64 position);
    void levelMeasured(double db);
    void samplesWaiting();
    // The stream ended without being asked to: its source went away, or the server did.
    void ended();

private:
    static void contextStateChanged(pa_context* context, void* self);
    static void streamStateChanged(pa_stream* stream, void* self);
    static void streamReadable(pa_stream* stream, size_t bytes, void* self);
    bool fail(QString* error, const QString& reason);
    void endUnasked();

    // The feed's news, told on libpulse's thread, queued to the owner's.
    class Relay : public CaptureFeed::Listener
    {
    public:
        explicit Relay(PulseSource* source)
            : m_source(source)
        {
        }
        void squelchChanged(bool open, qint64 position) override;
        void levelMeasured(double db) override;
        void samplesWaiting() override;

    private:
        PulseSource* m_source;
    };

    CaptureFeed* m_feed;
    Relay m_relay{this};
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    // Under the mainloop's lock: the callbacks tell an end asked for from one that is not.
    bool m_running = false;
};

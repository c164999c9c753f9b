// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/PulseSource.h"

#include <QCoreApplication>

#include <pulse/pulseaudio.h>

PulseSource::PulseSource(CaptureFeed* feed, QObject* parent)
    : QObject(parent),
      m_feed(feed)
{
}

PulseSource::~PulseSource()
{
    stop();
}

bool PulseSource::fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    stop();
    return false;
}

// The owner's thread waits on the mainloop's condition for the context, then the stream, to be
// ready; their state callbacks wake it.
bool PulseSource::start(const QByteArray& sourceName, int periodMs, QString* error)
{
    stop();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return fail(error, QStringLiteral("no PulseAudio mainloop"));
    const QByteArray client = QCoreApplication::applicationName().toUtf8();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), client.isEmpty() ? "vexar" : client.constData());
    if (!m_context)
        return fail(error, QStringLiteral("no PulseAudio context"));
    pa_context_set_state_callback(m_context, &PulseSource::contextStateChanged, this);
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return fail(error, QStringLiteral("the PulseAudio thread would not start"));

    pa_threaded_mainloop_lock(m_loop);
    auto unlockAndFail = [&](const QString& reason) {
        pa_threaded_mainloop_unlock(m_loop);
        return fail(error, reason);
    };
    auto serverError = [this] { return QString::fromUtf8(pa_strerror(pa_context_errno(m_context))); };
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return unlockAndFail(serverError());
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state))
            return unlockAndFail(serverError());
        pa_threaded_mainloop_wait(m_loop);
    }

    const pa_sample_spec spec{PA_SAMPLE_S16NE, uint32_t(CaptureFeed::SampleRate), 1};
    m_stream = pa_stream_new(m_context, "Receiver audio", &spec, nullptr);
    if (!m_stream)
        return unlockAndFail(serverError());
    pa_stream_set_state_callback(m_stream, &PulseSource::streamStateChanged, this);
    pa_stream_set_read_callback(m_stream, &PulseSource::streamReadable, this);
    // The server hands over a fragment every period; the source's latency is set to match
    // (PA_STREAM_ADJUST_LATENCY), which is what keeps the squelch quick. No timing updates are
    // asked for: nothing here needs them, and each would wake libpulse's thread. A stream whose
    // source goes away ends rather than moving to another source.
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(-1);
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(pa_usec_to_bytes(pa_usec_t(periodMs) * 1000, &spec));
    if (pa_stream_connect_record(m_stream, sourceName.constData(), &attributes,
                                 pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE))
        < 0)
        return unlockAndFail(serverError());
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state))
            return unlockAndFail(serverError());
        pa_threaded_mainloop_wait(m_loop);
    }
    m_running = true;
    pa_threaded_mainloop_unlock(m_loop);
    return true;
}

// After this no callback runs: the stream and the context are let go under the mainloop's lock,
// and stopping the mainloop waits for its thread to end.
void PulseSource::stop()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    m_running = false;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

void PulseSource::contextStateChanged(pa_context* context, void* self)
{
    auto* source = static_cast<PulseSource*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        source->endUnasked();
    pa_threaded_mainloop_signal(source->m_loop, 0);
}

void PulseSource::streamStateChanged(pa_stream* stream, void* self)
{
    auto* source = static_cast<PulseSource*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        source->endUnasked();
    pa_threaded_mainloop_signal(source->m_loop, 0);
}

// Said once, and only of a stream that was running: a failure while starting is start()'s.
void PulseSource::endUnasked()
{
    if (!m_running)
        return;
    m_running = false;
    QMetaObject::invokeMethod(this, [this] { emit ended(); }, Qt::QueuedConnection);
}

// Each fragment is looked at where it lies in libpulse's memory, not copied; a hole (samples the
// server lost) is passed over.
void PulseSource::streamReadable(pa_stream* stream, size_t, void* self)
{
    auto* source = static_cast<PulseSource*>(self);
    for (;;) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        if (data)
            source->m_feed->take(static_cast<const qint16*>(data), qsizetype(bytes / sizeof(qint16)), source->m_relay);
        pa_stream_drop(stream);
    }
}

void PulseSource::Relay::squelchChanged(bool open, qint64 position)
{
    QMetaObject::invokeMethod(
        m_source, [source = m_source, open, position] { emit source->squelchChanged(open, position); },
        Qt::QueuedConnection);
}

void PulseSource::Relay::levelMeasured(double db)
{
    QMetaObject::invokeMethod(m_source, [source = m_source, db] { emit source->levelMeasured(db); }, Qt::QueuedConnection);
}

void PulseSource::Relay::samplesWaiting()
{
    QMetaObject::invokeMethod(m_source, [source = m_source] { emit source->samplesWaiting(); }, Qt::QueuedConnection);
}

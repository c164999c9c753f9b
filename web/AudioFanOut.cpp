// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/AudioFanOut.h"

#include "audio/AudioCapture.h"
#include "web/WebClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// {"type":"audio","on":true,"format":"pcm","rate":16000} while a browser hears the radio,
// {"type":"audio","on":false} when it no longer does; "reason" when the program decided it.
QByteArray audioNotice(std::optional<AudioFrame::Format> format, const QString& reason = {})
{
    // Whether a format is given decides "on"; format and rate are added only then.
    QJsonObject notice{{QStringLiteral("type"), QStringLiteral("audio")}, {QStringLiteral("on"), format.has_value()}};
    if (format) {
        notice.insert(QStringLiteral("format"), AudioFrame::name(*format));
        notice.insert(QStringLiteral("rate"), AudioFrame::sampleRate(*format));
    }
    if (!reason.isEmpty())
        notice.insert(QStringLiteral("reason"), reason);
    return QJsonDocument(notice).toJson(QJsonDocument::Compact);
}

// The format's ordinal is the index into m_frames and m_made, so both need an entry for each
// format.
int slot(AudioFrame::Format format)
{
    return int(format);
}

} // namespace

AudioFanOut::AudioFanOut(QObject* parent)
    : QObject(parent)
{
    // Room for one whole frame, the most that take() ever gathers.
    m_pending.reserve(AudioFrame::CaptureSamples);
}

AudioFanOut::~AudioFanOut() = default;

void AudioFanOut::setCapture(AudioCapture* capture)
{
    if (capture == m_capture)
        return;
    // Emptying m_tap as well as disconnecting makes updateTap() see that there is no connection
    // and make one to the new capture. Listeners stay on the list when one capture replaces
    // another.
    disconnect(std::exchange(m_tap, {}));
    m_capture = capture;
    if (!capture) {
        // The list is emptied before the notices go out, so whatever a notice sets off already
        // finds no listeners.
        for (const Listener& listener : std::exchange(m_listeners, {})) {
            if (listener.client)
                listener.client->sendNotice(audioNotice(std::nullopt, QStringLiteral("no audio from this radio")));
        }
    }
    updateTap();
}

void AudioFanOut::listen(WebClient* client, AudioFrame::Format format)
{
    if (!m_capture)
        return;
    const auto found = std::find_if(m_listeners.begin(), m_listeners.end(),
                                    [client](const Listener& listener) { return listener.client == client; });
    // A client has one entry at most: asking again replaces it, format and backlog count together.
    if (found == m_listeners.end())
        m_listeners.append(Listener{client, format});
    else
        *found = Listener{client, format};
    client->sendNotice(audioNotice(format));
    updateTap();
}

void AudioFanOut::stop(WebClient* client, bool tell)
{
    if (tell)
        client->sendNotice(audioNotice(std::nullopt));
    // Removing an entry now would shift the list that sendFrame() is walking and upset the
    // reference it holds. Entries below zero are removed after its loop.
    if (m_sending) {
        // A socket that closes while the frame goes out: taken off the list once it has gone.
        for (Listener& listener : m_listeners) {
            if (listener.client == client)
                listener.framesBehind = -1;
        }
        return;
    }
    const qsizetype removed = m_listeners.removeIf([client](const Listener& listener) { return listener.client == client; });
    if (removed)
        updateTap();
}

void AudioFanOut::forget(WebClient* client)
{
    stop(client, false);
}

std::optional<AudioFrame::Format> AudioFanOut::formatOf(const WebClient* client) const
{
    for (const Listener& listener : m_listeners) {
        if (listener.client == client)
            return listener.format;
    }
    return std::nullopt;
}

void AudioFanOut::updateTap()
{
    // The capture is tapped only while there is both a source and someone to hear it. Calling this
    // again without a change does nothing.
    const bool wanted = !m_capture.isNull() && !m_listeners.isEmpty();
    if (wanted == bool(m_tap))
        return;
    if (wanted) {
        // Samples left from an earlier connection would otherwise open the first new frame with
        // old sound.
        m_pending.clear();
        // A direct call handles the samples while the signal is being emitted, so the pointer need
        // not stay valid afterwards.
        m_tap = connect(m_capture.data(), &AudioCapture::captured, this, &AudioFanOut::take, Qt::DirectConnection);
    } else {
        disconnect(std::exchange(m_tap, {}));
    }
}

// Cuts blocks of any length into frames of CaptureSamples. If a frame were 960 samples, with 900
// pending and 200 arriving, 60 would complete and send it and the other 140 would wait for the
// next call.
void AudioFanOut::take(const qint16* samples, qsizetype count)
{
    while (count > 0) {
        const qsizetype room = AudioFrame::CaptureSamples - m_pending.size();
        const qsizetype taken = std::min(room, count);
        const qsizetype start = m_pending.size();
        m_pending.resize(start + taken);
        std::copy(samples, samples + taken, m_pending.begin() + start);
        samples += taken;
        count -= taken;
        if (m_pending.size() == AudioFrame::CaptureSamples) {
            sendFrame();
            m_pending.clear();
        }
    }
}

// Makes a frame the first time a listener needs its format and hands the same bytes to the others,
// so encoding is done once per format however many listen. Formats nobody uses cost nothing.
const QByteArray& AudioFanOut::frameIn(AudioFrame::Format format)
{
    QByteArray& frame = m_frames[slot(format)];
    if (m_made[slot(format)])
        return frame;
    m_made[slot(format)] = true;
    frame = AudioFrame::header(format, m_sequence);
    switch (format) {
    case AudioFrame::Format::Opus:
        // A failed encoding leaves an empty frame, which send() skips. It still counts as made, so
        // it is not tried again for the next listener.
        if (!m_opus.encode(m_pending.constData(), frame))
            frame.clear();
        break;
    case AudioFrame::Format::Pcm16k:
        m_to16k.process(m_pending.constData(), m_pending.size(), frame);
        break;
    case AudioFrame::Format::Pcm8k:
        m_to8k.process(m_pending.constData(), m_pending.size(), frame);
        break;
    }
    return frame;
}

void AudioFanOut::sendFrame()
{
    // The frames of the last round are out of date; from here each format is made anew on demand.
    std::fill(std::begin(m_made), std::end(m_made), false);
    m_listeners.removeIf([](const Listener& listener) { return listener.client.isNull(); });
    // A listener may be moved to another format while the frame goes out: by index, as the list
    // keeps its size here (see stop()).
    m_sending = true;
    for (qsizetype i = 0; i < m_listeners.size(); ++i) {
        Listener& listener = m_listeners[i];
        if (listener.framesBehind >= 0)
            send(listener, frameIn(listener.format));
    }
    m_sending = false;
    const auto before = m_listeners.size();
    m_listeners.removeIf([](const Listener& listener) { return listener.framesBehind < 0; });
    if (m_listeners.size() != before)
        updateTap();
    // Counted once per captured frame, not per listener or format, so a frame has the same number
    // in every format.
    ++m_sequence;
}

void AudioFanOut::send(Listener& listener, const QByteArray& frame)
{
    WebClient* client = listener.client;
    // A header alone carries no sound. Skipping it leaves the listener's count as it was, since
    // the client is not to blame.
    if (frame.size() <= AudioFrame::HeaderBytes)
        return;
    if (client->sendAudio(frame, MaxBacklogBytes)) {
        listener.framesBehind = 0;
        return;
    }
    ++listener.framesBehind;
    // The first refused frame already moves the listener to a lower format and starts its count
    // again. Only where there is no lower one do refusals add up towards CutAfterFrames, and one
    // accepted frame sets them back to 0.
    if (const auto lower = AudioFrame::lower(listener.format); lower && listener.framesBehind == 1) {
        // Takes effect with the next frame; the refused one is not sent again in the lower format.
        listener.format = *lower;
        listener.framesBehind = 0;
        const QString what =
            QStringLiteral("this browser is not keeping up: the sound goes at %1 kHz").arg(AudioFrame::sampleRate(*lower) / 1000);
        client->sendNotice(audioNotice(*lower, what));
        emit slowed(client, what);
        return;
    }
    if (listener.framesBehind >= CutAfterFrames) {
        // Marked, and taken off the list once this frame has gone to the others.
        listener.framesBehind = -1;
        const QString what = QStringLiteral("this browser could not keep up with the sound: it was stopped");
        client->sendNotice(audioNotice(std::nullopt, what));
        emit slowed(client, what);
    }
}

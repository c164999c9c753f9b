// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioCapture.h"

#include "audio/AudioInputs.h"
#include "audio/PulseSource.h"

#include <QMediaDevices>
#include <QMetaMethod>
#include <QTimer>

#include <algorithm>

namespace {

constexpr qsizetype BatchSamples = qsizetype(AudioCapture::SampleRate) / 1000 * AudioCapture::BatchMs;

QMetaMethod capturedSignal()
{
    return QMetaMethod::fromSignal(&AudioCapture::captured);
}

} // namespace

AudioCapture::AudioCapture(QObject* parent)
    : QObject(parent),
      m_watch(new QTimer(this))
{
    connect(m_watch, &QTimer::timeout, this, &AudioCapture::follow);
}

// The stream stops before the feed it writes into goes.
AudioCapture::~AudioCapture()
{
    delete m_source;
}

void AudioCapture::setInput(const QString& name)
{
    const QString chosen = AudioInputs::isNone(name) ? QString() : name;
    if (chosen == m_name && (isCapturing() || chosen.isEmpty()))
        return;
    close();
    m_name = chosen;
    m_lostSaid = false;
    if (m_name.isEmpty()) {
        m_watch->stop();
        return;
    }
    // The sound server is not asked for anything before an input is chosen: with "None" the
    // program has nothing to do with it.
    if (!m_devices) {
        m_devices = new QMediaDevices(this);
        connect(m_devices, &QMediaDevices::audioInputsChanged, this, &AudioCapture::follow);
    }
    m_watch->start(WatchMs);
    follow();
}

bool AudioCapture::isCapturing() const
{
    return m_source != nullptr;
}

QString AudioCapture::description() const
{
    return m_source ? m_device.description() : QString();
}

void AudioCapture::setSquelch(const SquelchSettings& settings)
{
    m_feed.setSquelch(settings);
}

void AudioCapture::take(const qint16* samples, qsizetype count)
{
    m_feed.take(samples, count, m_relay);
}

// The list changed, or the choice did: the input is taken when it is there and let go when not.
void AudioCapture::follow()
{
    if (m_name.isEmpty())
        return;
    if (m_source) {
        const QList<QAudioDevice> inputs = AudioInputs::available();
        if (!inputs.contains(m_device))
            sourceEnded();
        return;
    }
    if (const auto device = AudioInputs::find(m_name))
        open(*device);
}

void AudioCapture::open(const QAudioDevice& device)
{
    auto* source = new PulseSource(&m_feed, this);
    QString why;
    if (!source->start(device.id(), m_periodMs, &why)) {
        delete source;
        // Lost was said, and the list may still name the input for a moment after it went.
        if (!m_lostSaid)
            emit failed(QStringLiteral("The sound input %1 cannot be opened (%2).").arg(device.description(), why));
        return;
    }
    connect(source, &PulseSource::squelchChanged, this, &AudioCapture::tellSquelch);
    connect(source, &PulseSource::levelMeasured, this, &AudioCapture::levelMeasured);
    connect(source, &PulseSource::samplesWaiting, this, &AudioCapture::deliver);
    connect(source, &PulseSource::ended, this, &AudioCapture::sourceEnded);
    m_source = source;
    m_device = device;
    m_lostSaid = false;
    emit started(device.description());
}

// Either the stream ended by itself or the list no longer has its input: said once.
void AudioCapture::sourceEnded()
{
    if (!m_source)
        return;
    const QString description = m_device.description();
    close();
    m_lostSaid = true;
    emit lost(description);
}

// What the stream queued before it stopped is not heard: its news is of an input now gone.
void AudioCapture::close()
{
    if (!m_source)
        return;
    m_source->stop();
    disconnect(m_source, nullptr, this, nullptr);
    m_source->deleteLater();
    m_source = nullptr;
    m_feed.reset();
    emit stopped();
}

bool AudioCapture::isConsumed() const
{
    return isSignalConnected(capturedSignal());
}

void AudioCapture::connectNotify(const QMetaMethod& signal)
{
    if (signal == capturedSignal())
        m_feed.follow(true);
}

// The feed stops keeping samples for captured() once they wait with no one to take them: the
// last receiver's going is noticed here, not in disconnectNotify(), which is told with Qt's own
// lock held and not at all when a receiver is deleted. A receiver may disconnect while it is given
// samples (a recording that stops): the rest are lent only to whoever is still connected.
void AudioCapture::deliver()
{
    if (!isConsumed()) {
        m_feed.follow(false);
        return;
    }
    m_feed.takeWaiting(&m_batch);
    for (qsizetype at = 0; at < m_batch.size() && isConsumed(); at += BatchSamples)
        emit captured(m_batch.constData() + at, std::min(BatchSamples, m_batch.size() - at));
}

// What was lent before the news ends at the block that moved the squelch (a recording closed
// here holds no more than that); the rest follows it.
void AudioCapture::tellSquelch(bool open, qint64 position)
{
    if (isConsumed())
        deliver();
    emit squelchChanged(open, position);
    m_feed.squelchHeard();
    if (isConsumed())
        deliver();
}

void AudioCapture::DirectRelay::squelchChanged(bool open, qint64 position)
{
    m_capture->tellSquelch(open, position);
}

void AudioCapture::DirectRelay::levelMeasured(double db)
{
    emit m_capture->levelMeasured(db);
}

void AudioCapture::DirectRelay::samplesWaiting()
{
    m_capture->deliver();
}

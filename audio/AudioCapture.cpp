// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioCapture.h"

#include "audio/AudioInputs.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

// What Qt writes each period comes out as one signal, at once, in the thread of the event loop.
class CaptureSink : public QIODevice
{
public:
    explicit CaptureSink(AudioCapture* capture)
        : QIODevice(capture),
          m_capture(capture)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        emit m_capture->captured(reinterpret_cast<const qint16*>(data), length / qint64(sizeof(qint16)));
        return length;
    }

private:
    AudioCapture* m_capture;
};

namespace {

QAudioFormat captureFormat()
{
    QAudioFormat format;
    format.setSampleRate(AudioCapture::SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

AudioCapture::AudioCapture(QObject* parent)
    : QObject(parent),
      m_watch(new QTimer(this)),
      m_sink(new CaptureSink(this))
{
    connect(m_watch, &QTimer::timeout, this, &AudioCapture::follow);
}

// The source goes before the sink it writes into, which would otherwise be deleted first.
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

// The list changed, or the choice did: the input is taken when it is there and let go when not.
void AudioCapture::follow()
{
    if (m_name.isEmpty())
        return;
    if (m_source) {
        const QList<QAudioDevice> inputs = AudioInputs::available();
        if (inputs.contains(m_device))
            return;
        const QString description = m_device.description();
        close();
        emit lost(description);
        return;
    }
    if (const auto device = AudioInputs::find(m_name))
        open(*device);
}

void AudioCapture::open(const QAudioDevice& device)
{
    const QAudioFormat format = captureFormat();
    auto* source = new QAudioSource(device, format, this);
    source->setBufferSize(format.bytesForDuration(qint64(m_periodMs) * 1000));
    source->start(m_sink);
    if (source->error() != QAudio::NoError) {
        delete source;
        emit failed(QStringLiteral("The sound input %1 cannot be opened.").arg(device.description()));
        return;
    }
    m_source = source;
    m_device = device;
    emit started(device.description());
}

void AudioCapture::close()
{
    if (!m_source)
        return;
    m_source->stop();
    m_source->deleteLater();
    m_source = nullptr;
    emit stopped();
}

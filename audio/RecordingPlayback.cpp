// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/RecordingPlayback.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>

#include <sndfile.h>

// A sound file's samples, 16-bit and interleaved, as a device the sound output reads from.
class SoundFileSource : public QIODevice
{
public:
    // Nothing is opened here; the owner calls openFile() first, since format() and readData()
    // depend on what it fills in.
    explicit SoundFileSource(QObject* parent)
        : QIODevice(parent)
    {
    }
    ~SoundFileSource() override { closeFile(); }

    bool openFile(const QString& path, QString* error)
    {
        // sf_open fills m_info from the file's header; the format given to the sound output and
        // the frame size in readData both come from it.
        m_file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &m_info);
        if (!m_file) {
            *error = QString::fromLocal8Bit(sf_strerror(nullptr));
            return false;
        }
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    QAudioFormat format() const
    {
        QAudioFormat format;
        format.setSampleRate(m_info.samplerate);
        format.setChannelCount(m_info.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        return format;
    }

    // No size() is given, so the base class would report the end from the start. The flag rises
    // only when a read yields no frames.
    bool atEnd() const override { return m_ended; }

protected:
    qint64 readData(char* data, qint64 length) override
    {
        // Whole frames only, so that the channels stay in step: with stereo a frame is 4 bytes,
        // and a request for 4098 bytes reads 1024 frames and returns 4096.
        const qint64 frameBytes = qint64(sizeof(qint16)) * m_info.channels;
        const sf_count_t frames = m_file ? sf_readf_short(m_file, reinterpret_cast<short*>(data), length / frameBytes)
                                         : 0;
        if (frames <= 0)
            m_ended = true;
        return frames * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void closeFile()
    {
        if (m_file)
            sf_close(m_file);
        m_file = nullptr;
    }

    SNDFILE* m_file = nullptr;
    SF_INFO m_info{};
    bool m_ended = false;
};

RecordingPlayback::RecordingPlayback(QObject* parent)
    : QObject(parent)
{
}

RecordingPlayback::~RecordingPlayback()
{
    close();
}

bool RecordingPlayback::play(const QString& path)
{
    close();
    m_error.clear();
    auto* source = new SoundFileSource(this);
    if (!source->openFile(path, &m_error)) {
        delete source;
        return false;
    }
    auto* sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), source->format(), this);
    // bytesForDuration takes microseconds: 100 ms of 48 kHz stereo is 4800 frames of 4 bytes,
    // 19200 bytes.
    sink->setBufferSize(source->format().bytesForDuration(BufferMs * 1000));
    connect(sink, &QAudioSink::stateChanged, this, &RecordingPlayback::sinkStateChanged);
    // Both are set before start(), as a state change during it runs sinkStateChanged, which reads
    // them.
    m_sink = sink;
    m_source = source;
    sink->start(source);
    if (sink->error() != QAudio::NoError) {
        m_error = QStringLiteral("the sound output cannot be opened");
        close();
        return false;
    }
    return true;
}

void RecordingPlayback::stop()
{
    close();
}

// The output runs dry once the file has been read to its end: that is the end of the playing.
void RecordingPlayback::sinkStateChanged()
{
    // Idle alone may be a passing shortage of data, so the source must have ended too. The two
    // pointers are set and cleared together, so testing m_sink covers both.
    if (!m_sink || m_sink->state() != QAudio::IdleState || !m_source->atEnd())
        return;
    // Closed before the signal, so that a receiver of finished() sees isPlaying() false and may
    // call play() at once.
    close();
    emit finished();
}

// The output goes before the file it reads; both later, as this may run inside the output's
// own signal.
void RecordingPlayback::close()
{
    if (!m_sink)
        return;
    // stop() changes the output's state; still connected, that would lead back into
    // sinkStateChanged.
    disconnect(m_sink, nullptr, this, nullptr);
    m_sink->stop();
    m_sink->deleteLater();
    m_source->deleteLater();
    m_sink = nullptr;
    m_source = nullptr;
}

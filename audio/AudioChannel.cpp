// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioChannel.h"

#include "audio/AudioCapture.h"
#include "audio/LineSquelch.h"
#include "audio/SignalStrength.h"

namespace {

constexpr qint64 SamplesPerMs = BlockLevels::SampleRate / 1000;

} // namespace

AudioChannel::AudioChannel(std::function<RecordingSubject()> subject, QObject* parent)
    : QObject(parent),
      m_capture(new AudioCapture(this)),
      m_recorder(new Recorder(std::move(subject), this)),
      m_s9Db(SignalStrength::DefaultS9Db)
{
    connect(m_capture, &AudioCapture::captured, this, &AudioChannel::take, Qt::DirectConnection);
    connect(m_capture, &AudioCapture::stopped, this, &AudioChannel::inputStopped);
    connect(m_capture, &AudioCapture::lost, this, [this](const QString& description) {
        emit problem(QStringLiteral("The sound input %1 is gone; it is taken again when it returns.").arg(description));
    });
    connect(m_capture, &AudioCapture::failed, this, &AudioChannel::problem);
    connect(m_recorder, &Recorder::started, this, &AudioChannel::recordingStarted);
    connect(m_recorder, &Recorder::finished, this, &AudioChannel::recordingFinished);
    connect(m_recorder, &Recorder::failed, this, &AudioChannel::problem);
}

AudioChannel::~AudioChannel() = default;

void AudioChannel::setInput(const QString& name)
{
    m_capture->setInput(name);
}

bool AudioChannel::isCapturing() const
{
    return m_capture->isCapturing();
}

void AudioChannel::setSquelch(const SquelchSettings& settings)
{
    m_levelSquelch.setSettings(settings);
}

void AudioChannel::setSquelchLine(std::unique_ptr<ModemLineReader> reader, const SquelchLine& line)
{
    clearSquelchLine();
    m_lineSquelch = new LineSquelch(std::move(reader), line, this);
    connect(m_lineSquelch, &LineSquelch::changed, this,
            [this](bool open) { setOpen(open, m_levels.samplesTaken()); });
    setOpen(m_lineSquelch->isOpen(), m_levels.samplesTaken());
}

void AudioChannel::clearSquelchLine()
{
    if (!m_lineSquelch)
        return;
    delete m_lineSquelch;
    m_lineSquelch = nullptr;
    setOpen(m_levelSquelch.isOpen(), m_levels.samplesTaken());
}

std::optional<SquelchLine> AudioChannel::squelchLine() const
{
    if (!m_lineSquelch)
        return std::nullopt;
    return m_lineSquelch->line();
}

std::optional<double> AudioChannel::level() const
{
    if (!isCapturing())
        return std::nullopt;
    return m_level;
}

std::optional<bool> AudioChannel::squelchOpen() const
{
    if (!m_lineSquelch && !isCapturing())
        return std::nullopt;
    return m_open;
}

std::optional<int> AudioChannel::strength() const
{
    if (const auto db = level())
        return SignalStrength::strengthDb(*db, m_s9Db);
    return std::nullopt;
}

std::optional<int> AudioChannel::rawStrength() const
{
    if (const auto db = level())
        return SignalStrength::rawStrength(*db);
    return std::nullopt;
}

void AudioChannel::take(const qint16* samples, qsizetype count)
{
    // The recorder holds the samples before the squelch hears them, so that a recording opened
    // by this block has the block itself and what came before.
    m_recorder->take(samples, count);
    m_levels.feed(samples, count, [this](double db, qint64 samplesSoFar) { takeLevel(db, samplesSoFar); });
}

void AudioChannel::takeLevel(double db, qint64 samplesSoFar)
{
    m_level = db;
    if (!m_lineSquelch && m_levelSquelch.take(db, samplesSoFar / SamplesPerMs))
        setOpen(m_levelSquelch.isOpen(), samplesSoFar - BlockLevels::BlockSamples);
    if (samplesSoFar - m_lastReportSamples >= LevelReportMs * SamplesPerMs) {
        m_lastReportSamples = samplesSoFar;
        emit levelChanged(db);
    }
}

void AudioChannel::inputStopped()
{
    m_recorder->inputStopped();
    m_levelSquelch.reset();
    m_level = BlockLevels::FloorDb;
    if (!m_lineSquelch)
        setOpen(false, m_levels.samplesTaken());
    emit levelChanged(m_level);
}

void AudioChannel::setOpen(bool open, qint64 position)
{
    if (open == m_open)
        return;
    m_open = open;
    if (open)
        m_recorder->squelchOpened(position);
    else
        m_recorder->squelchClosed();
    emit squelchChanged(open);
}

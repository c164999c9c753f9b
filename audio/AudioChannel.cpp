// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioChannel.h"

#include "audio/AudioCapture.h"
#include "audio/LineSquelch.h"
#include "audio/SignalStrength.h"

// Joins the capture, the recorder and an optional modem-line squelch into a single open or closed
// state. Whichever squelch counts, level or line, goes through setOpen(), which drops repeats,
// starts or ends a recording and only then tells the listeners. Positions are counts on the
// capture's own sample scale, so the recorder can ask heldSince() for audio from before an
// opening, which is why the history must outlast the pre-roll.
static_assert(Recorder::PreRollMs < CaptureFeed::HistoryMs, "the capture holds a recording's pre-roll");

AudioChannel::AudioChannel(std::function<RecordingSubject()> subject, QObject* parent)
    : QObject(parent),
      m_capture(new AudioCapture(this)),
      m_recorder(new Recorder(
          std::move(subject), [this](qint64 from) { return m_capture->heldSince(from); }, this)),
      m_s9Db(SignalStrength::DefaultS9Db)
{
    m_capture->setSquelch(m_squelchSettings);
    connect(m_capture, &AudioCapture::levelMeasured, this, &AudioChannel::takeLevel);
    connect(m_capture, &AudioCapture::squelchChanged, this, &AudioChannel::levelSquelchChanged);
    connect(m_capture, &AudioCapture::stopped, this, &AudioChannel::inputStopped);
    // The capture emits stopped() before lost(), so level and squelch are already reset when this
    // message goes out.
    connect(m_capture, &AudioCapture::lost, this, [this](const QString& description) {
        emit problem(QStringLiteral("The sound input %1 is gone; it is taken again when it returns.").arg(description));
    });
    connect(m_capture, &AudioCapture::failed, this, &AudioChannel::problem);
    connect(m_recorder, &Recorder::started, this, &AudioChannel::recordingStarted);
    connect(m_recorder, &Recorder::finished, this, &AudioChannel::recordingFinished);
    connect(m_recorder, &Recorder::finished, this, [this] { feedRecorder(false); });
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
    m_squelchSettings = settings;
    m_capture->setSquelch(settings);
}

void AudioChannel::setSquelchLine(std::unique_ptr<ModemLineReader> reader, const SquelchLine& line)
{
    // Letting the old line go puts the level squelch in charge for a moment: swapping one open
    // line for another while the level squelch is closed tells a close before any opening.
    clearSquelchLine();
    m_lineSquelch = new LineSquelch(std::move(reader), line, this);
    // A line's change carries no sample position, so the count taken when it arrives stands in.
    connect(m_lineSquelch, &LineSquelch::changed, this,
            [this](bool open) { setOpen(open, m_capture->samplesTaken()); });
    // The line may be open already, with no changed() to come for it.
    setOpen(m_lineSquelch->isOpen(), m_capture->samplesTaken());
}

void AudioChannel::clearSquelchLine()
{
    if (!m_lineSquelch)
        return;
    // The pointer is cleared before setOpen(), whose listeners may ask squelchLine() or
    // squelchOpen() and must not reach the deleted object.
    delete m_lineSquelch;
    m_lineSquelch = nullptr;
    setOpen(m_levelOpen, m_capture->samplesTaken());
}

std::optional<SquelchLine> AudioChannel::squelchLine() const
{
    if (!m_lineSquelch)
        return std::nullopt;
    return m_lineSquelch->line();
}

std::optional<double> AudioChannel::level() const
{
    // Without this check a missing input would read like silence, as m_level rests at FloorDb. A
    // new input also reads FloorDb until its first report.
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

qint64 AudioChannel::samplesCaptured() const
{
    return m_capture->samplesTaken();
}

void AudioChannel::takeLevel(double db)
{
    m_level = db;
    emit levelChanged(db);
}

// The level squelch runs while a squelch line is followed too, so that it is right at once when
// the line is let go.
void AudioChannel::levelSquelchChanged(bool open, qint64 position)
{
    m_levelOpen = open;
    if (!m_lineSquelch)
        setOpen(open, position);
}

void AudioChannel::inputStopped()
{
    m_recorder->inputStopped();
    m_levelOpen = false;
    m_level = BlockLevels::FloorDb;
    // A followed line keeps its own state through the loss of the input.
    if (!m_lineSquelch)
        setOpen(false, m_capture->samplesTaken());
    emit levelChanged(m_level);
}

void AudioChannel::setOpen(bool open, qint64 position)
{
    // Only a change passes, so a recorder switched on while the squelch is already open is not
    // told of an opening until the next one.
    if (open == m_open)
        return;
    m_open = open;
    if (open && m_recorder->isOn() && !m_recorder->isRecording()) {
        // Connected first, so that what is held before the opening runs on into what is lent.
        feedRecorder(true);
        m_recorder->squelchOpened(position);
        // If the recorder did not start after all, the feed is dropped again and the capture need
        // not go on lending samples.
        feedRecorder(m_recorder->isRecording());
    } else if (!open) {
        m_recorder->squelchClosed();
    }
    emit squelchChanged(open);
}

// The connection handle tests true only while connected, so a repeated call cannot deliver each
// batch twice. The connection must be direct because the sample pointer is valid only during the
// signal.
void AudioChannel::feedRecorder(bool on)
{
    if (on && !m_recorderFeed)
        m_recorderFeed = connect(m_capture, &AudioCapture::captured, m_recorder, &Recorder::take, Qt::DirectConnection);
    else if (!on && m_recorderFeed)
        disconnect(m_recorderFeed);
}

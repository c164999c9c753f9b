// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HeadlessAudio.h"

#include "app/HeadlessRadio.h"
#include "audio/AudioCapture.h"
#include "audio/AudioChannel.h"
#include "audio/SerialModemLines.h"
#include "formats/ModeText.h"
#include "link/ReceiverLink.h"

#include <QDateTime>

// Sets up the receiver's audio from the command-line options and reports its events as log lines.
// It builds an AudioChannel with a callback that supplies the time, frequency and mode of a
// recording, connects the channel's signals, and then applies the options that were given. The
// input is set last, so that the squelch, the recorder and the log are ready before sound can
// arrive.
HeadlessAudio::HeadlessAudio(ReceiverLink* link, const AudioOptions& options, QObject* parent)
    : QObject(parent),
      m_channel(new AudioChannel(
          [this, link] {
              const auto mode = link->mode();
              // Looked up at each call, so a source set after construction still counts. With no
              // source, or one that returns nothing, the link's frequency is used.
              const std::optional<qint64> frequency = m_frequency ? m_frequency() : std::nullopt;
              return RecordingSubject{QDateTime::currentDateTime(), frequency.value_or(link->fullFrequency()),
                                      mode ? ModeText::name(*mode) : QString()};
          },
          this))
{
    connect(m_channel->capture(), &AudioCapture::started, this,
            [](const QString& description) { logLine(QStringLiteral("hearing the radio on %1").arg(description)); });
    connect(m_channel, &AudioChannel::problem, this,
            [](const QString& message) { logLine(QStringLiteral("error: %1").arg(message)); });
    connect(m_channel, &AudioChannel::recordingFinished, this, [](const QString& path, qint64 milliseconds) {
        // Shown in seconds with one decimal: 12300 ms reads "12.3 s".
        logLine(QStringLiteral("recorded %1 (%2 s)").arg(path).arg(double(milliseconds) / 1000.0, 0, 'f', 1));
    });

    if (options.squelch)
        m_channel->setSquelch(*options.squelch);
    if (options.squelchLine)
        m_channel->setSquelchLine(std::make_unique<SerialModemLines>(link->port()), *options.squelchLine);
    if (options.s9Level)
        m_channel->setS9Level(*options.s9Level);
    // The format matters only together with a folder; --record-format alone sets up no recording.
    if (!options.recordFolder.isEmpty()) {
        RecordingSettings recording;
        recording.folder = options.recordFolder;
        recording.format = options.recordFormat;
        m_channel->recorder()->setSettings(recording);
    }
    m_channel->setInput(options.input);
}

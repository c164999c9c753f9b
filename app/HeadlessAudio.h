// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/AudioOptions.h"

#include <QObject>

#include <functional>
#include <optional>

class AudioChannel;
class ReceiverLink;

// The receiver's audio in headless mode, set up from the command line: the input, the squelch
// (level or modem line), the calibration and the recordings, each event one line on standard
// error. Recordings are named from the link's frequency and mode.
class HeadlessAudio : public QObject
{
    Q_OBJECT
public:
    HeadlessAudio(ReceiverLink* link, const AudioOptions& options, QObject* parent = nullptr);

    AudioChannel* channel() const { return m_channel; }
    // Recordings are named from this full frequency instead of the link's: the scan's channel,
    // which the link learns only once it has been read back.
    void setFrequencySource(std::function<std::optional<qint64>()> source) { m_frequency = std::move(source); }

private:
    std::function<std::optional<qint64>()> m_frequency;
    AudioChannel* m_channel;
};

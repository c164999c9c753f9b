// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ScanSquelch.h"

#include "audio/AudioChannel.h"

// Tells the scan whether the receiver's audio squelch is open and when it changes, asking the
// audio channel each time; the hang counts as 0 on a squelch line.
AudioSquelch::AudioSquelch(const AudioChannel* audio, QObject* parent)
    : ScanSquelch(parent),
      m_audio(audio)
{
    connect(audio, &AudioChannel::squelchChanged, this, &ScanSquelch::changed);
}

bool AudioSquelch::isAvailable() const
{
    return m_audio->squelchOpen().has_value();
}

bool AudioSquelch::isOpen() const
{
    return m_audio->isSquelchOpen();
}

int AudioSquelch::hangMs() const
{
    return m_audio->squelchLine() ? 0 : m_audio->squelch().hangMs;
}

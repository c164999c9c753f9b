// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class AudioChannel;

// What a scan listens to: whether the squelch is open now, and when that changes. The receiver's
// audio (its level or a modem line) is one; a test's hand-worked squelch is another.
class ScanSquelch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // There is something to tell open from closed by (an input captured, or a squelch line).
    virtual bool isAvailable() const = 0;
    virtual bool isOpen() const = 0;
    // How long it stays open after its signal has gone (a level squelch's hang); none by default.
    virtual int hangMs() const { return 0; }

signals:
    void changed(bool open);
};

// The squelch of the receiver's audio.
class AudioSquelch : public ScanSquelch
{
    Q_OBJECT
public:
    explicit AudioSquelch(const AudioChannel* audio, QObject* parent = nullptr);

    bool isAvailable() const override;
    bool isOpen() const override;
    // The level's hang; a squelch line has none.
    int hangMs() const override;

private:
    const AudioChannel* m_audio;
};

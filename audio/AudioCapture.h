// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/CaptureFeed.h"
#include "audio/LevelSquelch.h"

#include <QAudioDevice>
#include <QList>
#include <QObject>
#include <QString>

class QMediaDevices;
class QTimer;
class PulseSource;

// The chosen sound input, captured as 16-bit mono samples at 48 kHz, and followed as devices
// come and go: an input that vanishes is reported once and captured again when it returns.
//
// The samples are taken on libpulse's own thread, from the stream's read callback (PulseSource),
// and the cheap work on each block is done there (CaptureFeed): the level, the level squelch,
// the history a recording's pre-roll comes from. The thread that owns the capture hears only of
// what changed: the squelch at once, the level at most every LevelReportMs, and the samples
// themselves only while something is connected to captured(). So an idle capture wakes that
// thread about twenty times a second, not at every period as Qt 6.4's QAudioSource did (its timer
// read the server's fragments on the owner's thread).
//
// The list of inputs is Qt's (AudioInputs); the id Qt gives an input is its PulseAudio source
// name, which is what the stream opens. Qt 6.4's PulseAudio backend updates its list but does not
// say so when an input goes away, so the list is also looked at every WatchMs; the stream itself
// ends when its source goes away (it is not moved to another).
class AudioCapture : public QObject
{
    Q_OBJECT
public:
    static constexpr int SampleRate = CaptureFeed::SampleRate;
    // The sound server hands over what it has this often, unless told otherwise.
    static constexpr int PeriodMs = 10;
    static constexpr int WatchMs = 500;
    // The most captured() lends at once.
    static constexpr int BatchMs = 20;

    explicit AudioCapture(QObject* parent = nullptr);
    ~AudioCapture() override;

    // A description or id (see AudioInputs), or "None" to capture nothing. An input that is not
    // there now is waited for.
    void setInput(const QString& name);
    QString input() const { return m_name; }
    bool isCapturing() const;
    // The period for the next opening of an input (the benchmark weighs wake-ups against latency).
    void setPeriodMs(int ms) { m_periodMs = ms; }
    int periodMs() const { return m_periodMs; }
    // The description of the input being captured; empty while none is.
    QString description() const;

    // The level squelch worked on every block (see squelchChanged).
    void setSquelch(const SquelchSettings& settings);
    // Samples captured since this capture was made, over every input it had.
    qint64 samplesTaken() const { return m_feed.samplesTaken(); }
    // The samples held from position from (up to a few seconds back) to the first that
    // captured() will lend next: what a consumer connected now needs to have everything since.
    QList<qint16> heldSince(qint64 from) const { return m_feed.heldSince(from); }
    // Samples from elsewhere than the sound server, on the owner's thread (the benchmark feeds an
    // hour faster than real time): worked as the server's are, and what changed told at once.
    void take(const qint16* samples, qsizetype count);

signals:
    // Samples as they came, 16-bit mono, on the owner's thread, at most BatchMs at a time, in
    // order and without a gap from the moment the first receiver is connected. Lent for the
    // signal's delivery only (so connect directly): nothing is allocated for it. Connect and
    // disconnect on the owner's thread; while nothing is connected, nothing is sent here.
    void captured(const qint16* samples, qsizetype count);
    // The level squelch opened or closed at this sample position (the count of samples taken
    // before the block that moved it).
    void squelchChanged(bool open, qint64 position);
    // The latest block's level in dBFS, at most every LevelReportMs of samples.
    void levelMeasured(double db);
    void started(const QString& description);
    // The input went away while captured: said once, until it is captured again.
    void lost(const QString& description);
    // The input stopped: lost, unchosen, or its capture failed.
    void stopped();
    // The sound server refused to open the input.
    void failed(const QString& reason);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    // The feed's news for samples fed on the owner's thread: told at once.
    class DirectRelay : public CaptureFeed::Listener
    {
    public:
        explicit DirectRelay(AudioCapture* capture)
            : m_capture(capture)
        {
        }
        void squelchChanged(bool open, qint64 position) override;
        void levelMeasured(double db) override;
        void samplesWaiting() override;

    private:
        AudioCapture* m_capture;
    };

    void follow();
    void open(const QAudioDevice& device);
    void close();
    void sourceEnded();
    void tellSquelch(bool open, qint64 position);
    void deliver();
    bool isConsumed() const;

    QMediaDevices* m_devices = nullptr;
    QTimer* m_watch;
    PulseSource* m_source = nullptr;
    CaptureFeed m_feed;
    DirectRelay m_relay{this};
    // What captured() lends, kept from one delivery to the next so that it is not allocated again.
    QList<qint16> m_batch;
    QAudioDevice m_device;
    QString m_name;
    int m_periodMs = PeriodMs;
    // Lost was said; opening the input again is tried quietly until it is captured again.
    bool m_lostSaid = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAudioDevice>
#include <QByteArray>
#include <QObject>
#include <QString>

class QAudioSource;
class QMediaDevices;
class QTimer;
class CaptureSink;

// The chosen sound input, captured as 16-bit mono samples at 48 kHz, and followed as devices
// come and go: an input that vanishes is reported once and captured again when it returns.
//
// The sound server's samples are taken in the mode where Qt writes each period into a device of
// ours (QAudioSource::start(QIODevice*)), with a short period. Qt 6.4's PulseAudio source drives
// both of its modes from a timer of its own at the period (the other mode's readyRead comes from
// it too), so a timer of ours would only add wake-ups; and the sound server's own latency follows
// the period, so a longer one delays the squelch by more than the period itself.
//
// Qt 6.4's PulseAudio backend updates its list of inputs but does not say so when one goes away,
// and the sound server moves a stream whose source vanished to another source: so the list is
// also looked at every WatchMs, and the capture is stopped when its input is no longer there.
class AudioCapture : public QObject
{
    Q_OBJECT
public:
    static constexpr int SampleRate = 48000;
    // The sound server hands over what it has this often, unless told otherwise.
    static constexpr int PeriodMs = 10;
    static constexpr int WatchMs = 500;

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

signals:
    // Samples as they came, 16-bit mono, lent for the signal's delivery only (so connect
    // directly): nothing is copied or allocated for it.
    void captured(const qint16* samples, qsizetype count);
    void started(const QString& description);
    // The input went away while captured: said once, until it is captured again.
    void lost(const QString& description);
    // The input stopped: lost, unchosen, or its capture failed.
    void stopped();
    // The sound server refused to open the input.
    void failed(const QString& reason);

private:
    void follow();
    void open(const QAudioDevice& device);
    void close();

    QMediaDevices* m_devices = nullptr;
    QTimer* m_watch;
    CaptureSink* m_sink;
    QAudioSource* m_source = nullptr;
    QAudioDevice m_device;
    QString m_name;
    int m_periodMs = PeriodMs;
};

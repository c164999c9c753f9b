// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listening/ListeningClock.h"
#include "listening/ListeningRow.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class ReceiverLink;

// Turns the radio's frequency reports into rests: each time the frequency changes and then stays
// for at least the minimum rest, a row, made when the radio leaves the frequency (or the port
// closes, or the program ends). Reports of the frequency it is on change nothing, so a sweeping
// scan leaves no rows and a broadcast flood costs a comparison each. Whoever tuned the radio (this
// program, a network client, the front panel) is all one to it. A memory job's reads are the
// job's, not the listener's: the rest in hand ends when a job begins, and following resumes from
// where the job leaves the radio.
class RestRecorder : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 DefaultMinimumRestMs = 2000;

    explicit RestRecorder(const ListeningClock& clock = ListeningClock::system(), QObject* parent = nullptr);

    qint64 minimumRestMs() const { return m_minimumRestMs; }
    void setMinimumRestMs(qint64 ms);
    // Names the bookmark at a frequency for the rows; none named without it.
    void setBookmarkNames(std::function<QString(qint64 hertz)> nameAt);

    // Follows the link's reports (the GHz band switch included) until the link is gone; a rest
    // ends when its port closes or a memory job begins.
    void watch(ReceiverLink* link);

    // A report of the full frequency, GHz band included, and of the mode.
    void takeFrequency(qint64 hertz);
    void takeMode(TReceiverMode mode);
    // A recording was started (by the squelch opening): it belongs to the rest in progress, if any.
    void takeRecording(const QString& path);
    // The rest in progress ends now.
    void finish();
    // While the PC scans, its stops are the rows (takeRow): the rest in hand ends, and reports
    // make no rest until the scan is over; then the rest starts where the radio was last reported.
    void setScanning(bool scanning);
    // A row made elsewhere (a scan's stop), passed on as a rest is.
    void takeRow(const ListeningRow& row);

    // The frequency the radio stays on and since when, while it is known.
    std::optional<qint64> frequency() const { return m_hertz; }

signals:
    void rested(const ListeningRow& row);

private:
    void endRest();
    void takeJobRunning(ReceiverLink* link, bool running);

    const ListeningClock& m_clock;
    qint64 m_minimumRestMs = DefaultMinimumRestMs;
    std::function<QString(qint64)> m_nameAt;
    // What the watched link last reported (below 1 GHz) and where its band switch stands.
    std::optional<qint64> m_reported;
    bool m_ghzBand = false;
    // A memory job owns the watched link's radio.
    bool m_jobRunning = false;
    bool m_scanning = false;
    std::optional<qint64> m_hertz;
    std::optional<TReceiverMode> m_mode;
    qint64 m_sinceMs = 0;
    QStringList m_recordings; // of the rest in progress
    QList<QMetaObject::Connection> m_watching;
};

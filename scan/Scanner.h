// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ReceiverLink.h"
#include "scan/ScanChannel.h"
#include "scan/ScanStop.h"
#include "scan/ScanTiming.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <optional>

class ScanLockouts;
class ScanSquelch;

// The PC's scan: one more front-end asking the link, never a second conversation. Each channel
// in turn is tuned with the set-frequency frame alone, given the settle time and watched for
// the window; a squelch that opens stops the scan there (stoppedAt), and it stays while the
// squelch is open and for the resume time after it closes (stopEnded), then goes on. A stop is
// read back from the radio, so that the display and every client follow it. Anyone else's tuning
// (the window, a client, the front panel) pauses the scan; the port lost ends it.
class Scanner : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle, // no scan
        Sweeping, // going from channel to channel
        Stopped, // on a channel whose squelch opened
        Held, // on a channel until resumed
        Paused, // someone else tuned the radio: until resumed
    };
    Q_ENUM(State)

    Scanner(ReceiverLink* link, ScanSquelch* squelch, QObject* parent = nullptr);
    ~Scanner() override;

    void setTiming(const ScanTiming& timing);
    const ScanTiming& timing() const { return m_timing; }
    // The channel looked at every priorityEveryMs while scanning; none: no priority channel.
    void setPriority(const std::optional<ScanChannel>& channel);
    std::optional<ScanChannel> priority() const { return m_priority; }
    // The lockouts kept for good; the scanner does not own them. None: lockOutForGood() refuses.
    void setLockouts(ScanLockouts* lockouts) { m_lockouts = lockouts; }

    // Sweeps the channels under the list's name. False, with problem() said, when it cannot: no
    // radio, no squelch to scan by, no channel the radio can tune with its band switch where it is.
    // The list becomes the chosen one.
    bool start(const QString& list, const QList<ScanChannel>& channels);
    // The list a scan started from elsewhere (a network client) sweeps: what the panel or --scan
    // has chosen last, started or not.
    void choose(const QString& list, const QList<ScanChannel>& channels);
    bool hasChosen() const { return !m_chosenChannels.isEmpty(); }
    QString chosenList() const { return m_chosenList; }
    // Starts the chosen list, or goes on scanning when a scan is on; false, with problem() said,
    // when none has been chosen or it cannot start.
    bool startChosen();
    // Ends the scan (ended with no reason); the radio stays where it is.
    void stop();
    // Goes on to the next channel now.
    void skip();
    // Stays on the channel tuned until resume().
    void hold();
    // Goes on after hold() or a pause.
    void resume();
    // Passes the channel tuned by for the rest of this scan, or for good, and goes on.
    void lockOut();
    void lockOutForGood();

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }
    QString listName() const { return m_list; }
    const QList<ScanChannel>& channels() const { return m_channels; }
    // The channel the radio was last put on by the scan.
    std::optional<ScanChannel> channel() const;
    // The stop in hand while stopped (or held on a stop).
    std::optional<ScanStop> currentStop() const { return m_stop; }
    QString pauseReason() const { return m_pauseReason; }
    // Channels tuned since the scan started, and sweeps of the list completed.
    qint64 channelsTuned() const { return m_tuned; }
    qint64 sweeps() const { return m_sweeps; }
    // A squelch open when a channel is tuned, or opening before its settle time is over, may be the
    // sound of the channel left: on its way (the settle time covers that) or held by the squelch's
    // hang. The channel counts as having a signal of its own once the squelch has stayed open this
    // long after the settle time: the hang and the window.
    int clearingMs() const;

    // A recording began; it belongs to the stop in hand or the one the squelch is opening.
    void takeRecording(const QString& path);

signals:
    void activeChanged(bool active);
    void stateChanged(Scanner::State state);
    // The set-frequency frame for this channel was queued.
    void channelTuned(const ScanChannel& channel);
    void stoppedAt(const ScanStop& stop);
    void stopEnded(const ScanStop& stop);
    // Someone else tuned the radio: the scan waits for resume().
    void paused(const QString& why);
    // The scan is over: why, or empty when it was asked to stop.
    void ended(const QString& why);
    // What the listener should read once: a scan that cannot start, a lockout not saved.
    void problem(const QString& message);

private:
    enum class Step {
        None,
        Tuning, // the set-frequency frame waits for the line
        Settling,
        Clearing, // the squelch still open from the channel left
        Sampling,
        Listening, // stopped, squelch open
        Lingering, // stopped, squelch closed, resume time running
    };

    // The sweep (ScannerSteps.cpp).
    void next();
    void tune(const ScanChannel& channel);
    void tuneOutcome(int generation, ReceiverLink::Outcome outcome);
    void frameSent(const QByteArray& frame, qint64 atNs);
    void stepTimedOut();
    void squelchChanged(bool open);
    void sample();
    void stopHere();
    void leaveStop();
    void priorityDue();
    void endLook(bool signal);
    void reported(qint64 hertz);
    bool lockedOut(const ScanChannel& channel) const;
    bool isOurs(qint64 hertz) const;

    void setState(State state);
    void pause(const QString& why);
    void end(const QString& why);
    void startPriorityTimer();

    ReceiverLink* m_link;
    ScanSquelch* m_squelch;
    ScanLockouts* m_lockouts = nullptr;
    ScanTiming m_timing;
    std::optional<ScanChannel> m_priority;
    QTimer m_stepTimer;
    QTimer m_priorityTimer;

    State m_state = State::Idle;
    Step m_step = Step::None;
    QString m_list;
    QList<ScanChannel> m_channels;
    QString m_chosenList;
    QList<ScanChannel> m_chosenChannels;
    qsizetype m_index = -1;
    std::optional<ScanChannel> m_tunedChannel;
    QByteArray m_frame; // the set-frequency frame waited for
    // When the settle time ends, on the link's clock: the window is timed from it, so that a
    // timer late on a busy machine does not lengthen every channel.
    std::optional<qint64> m_settledAtNs;
    int m_generation = 0; // tunes before this one end unheard
    bool m_clearing = false;
    bool m_looking = false; // at the priority channel
    State m_lookedFrom = State::Sweeping;
    QSet<qint64> m_lockedThisRun; // 100 Hz steps
    QList<qint64> m_ours; // below 1 GHz, the latest last
    std::optional<ScanStop> m_stop;
    QElapsedTimer m_stopClock;
    QStringList m_openingRecordings; // begun as the squelch opened, before the stop
    QString m_pauseReason;
    qint64 m_tuned = 0;
    qint64 m_sweeps = 0;
};

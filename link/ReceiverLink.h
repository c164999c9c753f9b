// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/CivFrame.h"
#include "link/LineSettings.h"
#include "types/ORVATypes.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ComPort;
class DataPacket;
class QTimer;

// The one conversation with the radio, for every front-end: the serial port and its reply
// matchers, the queue of requests to the radio, and the one record of what the radio is known to
// be doing (frequency, mode, GHz band) or, while simulating, what stands in for it. Nothing here
// blocks: requests wait in the queue, go on the wire one at a time, and their outcome comes back
// through a callback; what the radio reports comes back as signals.
class ReceiverLink : public QObject
{
    Q_OBJECT
public:
    // Where a report came from: a reply to a read request, or a broadcast that the radio sends
    // when it is tuned at its own front panel.
    enum class Source {
        Reply,
        Broadcast,
    };
    Q_ENUM(Source)

    // How a request ended.
    enum class Outcome {
        Confirmed, // the radio reported what was asked (or, for commands it never answers, did not refuse)
        NotSent, // never sent: the port is not open, or a search has the line
        Refused, // the radio said no (FA), or the request is one the radio cannot take (out of its band)
        TimedOut, // the radio did not confirm in time
        Lost, // the port closed under the request, before the radio confirmed
        Busy, // never sent: it waited for another's job (ReceiverLinkJob) longer than JobWaitMs
    };
    Q_ENUM(Outcome)
    using Done = std::function<void(Outcome)>;

    explicit ReceiverLink(QObject* parent = nullptr);
    ~ReceiverLink() override;

    // Takes the line settings for this opening and opens the port they name. Throws
    // PortSettingError (nothing opened) or PortOpenError (the port stays closed).
    void open(const LineSettings& settings);
    // Closes the port: every waiting request ends Lost. Closing a closed link does nothing.
    void close();
    bool isOpen() const;

    // The port number that the next opening uses unless its settings say otherwise.
    int portNumber() const;
    // A new number while open closes the port and opens it again on that number.
    void setPortNumber(int number);
    QString portName() const;
    quint8 radioAddress() const;
    // FE FE r 01 for the radio address of this opening.
    QByteArray head() const;

    // Looks for the radio: two read-frequency frames, a wait of half a second for any frequency
    // frame, one more frame and a second wait. Found (Confirmed) when a frequency frame comes
    // during the second wait; the broadcasts are then followed and the mode is read once.
    void search(Done done);
    bool searching() const;
    // The radio has been found since the port opened.
    bool found() const;

    // Requests. Each goes on the wire when those before it have ended.
    // Tune to 100 Hz units below 1 GHz: the set-frequency frame and two read-frequency frames,
    // confirmed by a report of that frequency. A newer tune replaces one still waiting, whose
    // callers then hear the newer one's outcome.
    void tune(qint32 units, Done done = {});
    // A step from plannedFrequency(); refused when it would leave the radio's band.
    void tuneBy(qint64 hertz, Done done = {});
    // A step of the GHz digit. The radio's band is its own switch, which CI-V cannot reach: the
    // switch's mirror moves (on for a step up) and nothing is sent.
    void stepBand(int steps, Done done = {});
    // How a whole frequency meets the radio's band switch. Stays: one on the far side of it is
    // refused, as the operator or a client cannot reach the switch. Follows: code that drives the
    // window has set the switch for the frequency, so the mirror takes its band first.
    enum class BandSwitch {
        Stays,
        Follows,
    };
    // Tune to a whole frequency, GHz digit and all, as a client or the operator gives it: refused
    // outside the bands or (unless the switch follows) on the far side of the radio's band switch.
    // With no radio ready it is held, as the stand-in's frequency, and ends NotSent.
    void tuneTo(qint64 hertz, Done done = {}, BandSwitch band = BandSwitch::Stays);
    // Why tuneTo would refuse a whole frequency, in words for the operator; nullopt when it would
    // take or hold it.
    std::optional<QString> tuneRefusal(qint64 hertz) const;
    // The set-frequency frame alone, which the radio does not answer.
    void setFrequency(qint32 units, Done done = {});
    void setMode(TReceiverMode mode, Done done = {});
    // The mode chosen on a mode selector (or a selector's echo of the mode the radio reported):
    // the radio takes it as setMode's.
    void selectMode(TReceiverMode mode, Done done = {});
    // Confirmed by the radio's reply; frequency() or mode() then hold what it said.
    void readFrequency(Done done = {});
    void readMode(Done done = {});
    // Memory channels. The radio does not answer these: each is confirmed once a short window for
    // an acknowledgement has passed without a refusal (FB confirms at once, FA refuses).
    void selectVfoMode(Done done = {});
    void selectMemoryMode(Done done = {});
    void selectChannel(int channel, Done done = {});
    void writeChannel(Done done = {});
    void clearChannel(Done done = {});
    // What the memory commands above last did, as confirmed here; the radio can report neither.
    // The channel selected, nullopt when none has been since the port opened.
    std::optional<int> selectedChannel() const;
    // The radio was last put in memory mode (it shows the selected channel, and reads of the
    // frequency and mode read that channel). False when the port opens: the VFO is assumed.
    bool memoryMode() const;
    // Requests waiting or on the wire.
    int pendingRequests() const;

    // A job (reading or writing the memory channels) owns the radio while its ReceiverLinkJob
    // lives, and makes its requests through it. Meanwhile everyone else's requests that set
    // something (a tune, a mode, VFO or memory mode, a channel, a write, a clear) wait for the
    // job's end, at most JobWaitMs, and then end Busy: at every step of a job the VFO and the
    // channel shown are the job's, to write, to read back or to put back as found. Reads go on.
    bool jobRunning() const;
    // Well inside the time-out that rigctld's clients take from the server (3 s), so that a
    // request held this long still goes out and is answered in time.
    static constexpr int JobWaitMs = 1500;

    // The radio's frequency below 1 GHz as last known: reported or confirmed, or restored from
    // the last run until the radio says otherwise.
    qint64 frequency() const;
    // The radio has reported its frequency since the port opened.
    bool frequencyKnown() const;
    void restoreFrequency(qint64 hertz);
    // Where the queued tunes will leave the radio: the base of a step.
    qint64 plannedFrequency() const;
    // The full frequency: frequency() with the GHz band.
    qint64 fullFrequency() const;

    // The mode the radio was last reported or set to (a set still in the queue counts); nullopt
    // before the first since the link was made.
    std::optional<TReceiverMode> mode() const;
    // Takes a mode as known without telling the radio (code that drives the window).
    void setKnownMode(TReceiverMode mode);

    // The mirror of the radio's GHz band switch, which CI-V can neither read nor set.
    bool ghzBand() const;
    void setGhzBand(bool on);

    // False from a request's time-out until the radio is heard again.
    bool answering() const;

    // What every front-end reads of the radio: the stand-in's while simulating, the radio's while
    // it is connected and found; nullopt otherwise.
    bool ready() const;
    std::optional<qint64> currentFrequency() const;
    std::optional<TReceiverMode> currentMode() const;
    // The radio has memory channels to select, write and clear; the stand-in has none.
    bool hasMemoryChannels() const;

    // Simulation: a stand-in for the radio answers the requests (ReceiverLinkStandIn.cpp), its
    // frequency held here; nothing goes on the line for it. A tune or a step moves the simulated
    // frequency to any value, the GHz digit included (it has no band switch); a mode is taken as
    // set, but none from a selector (selectMode is refused: it simulates a frequency alone);
    // reads are confirmed with what was set, and the memory commands are refused. The radio's own
    // reports still come in while the port is open.
    bool simulating() const;
    void setSimulation(bool on);
    // The stand-in's frequency, which is also the one held while no radio is ready.
    qint64 simulatedFrequency() const;
    void setSimulatedFrequency(qint64 hertz);

    // The port itself, for the status lights.
    ComPort* port() const;

    // Nanoseconds on the monotonic clock, the time base of frameSent and bytesReceived.
    static qint64 monotonicNs();
    // When the port last opened, on that clock; 0 before the first opening.
    qint64 openedAtNs() const;

    // How long a request waits for the radio beyond the time its bytes take on the line, until
    // the radio has answered since the port opened. Then the wait follows the radio: a few times
    // the slowest reply it has taken (ReplyWaitFactor), never below ReplyWaitFloorMs nor above
    // ReplyWaitMs, so that a request the radio answers with silence (a blank channel) costs little.
    static constexpr int ReplyWaitMs = 500;
    static constexpr int ReplyWaitFactor = 4;
    static constexpr int ReplyWaitFloorMs = 100;
    // What a request waits now beyond its bytes' line time.
    int replyWaitMs() const;
    // The slowest the radio has been to answer since the port opened, beyond the line time of the
    // bytes; nullopt before its first reply.
    std::optional<int> slowestReplyMs() const;

    // A reply broken by a collision on the bus (the radio's FC, or a frame cut by another) sends
    // the request's frames again, after a short random pause, at most this often; then its wait
    // runs out as usual.
    static constexpr int CollisionResends = 2;

signals:
    void opened();
    void closed();
    // The device vanished or failed while open; the link is already closed.
    void lost(const QString& summary, const QString& detail);
    void frequencyReported(qint64 hertz, ReceiverLink::Source source);
    void modeReported(TReceiverMode mode, ReceiverLink::Source source);
    // Any change of frequency(), mode() or ghzBand(), whatever its cause.
    void frequencyChanged(qint64 hertz);
    void modeChanged(TReceiverMode mode);
    void ghzBandChanged(bool on);
    void simulationChanged(bool on);
    void simulatedFrequencyChanged(qint64 hertz);
    // A job began or ended.
    void jobRunningChanged(bool running);
    // A request was not confirmed in time.
    void replyTimedOut();
    // The radio stopped answering, or answers again.
    void answeringChanged(bool answering);
    // Every frame this program put on the line, and every byte that came in, as it came.
    void frameSent(const QByteArray& frame, qint64 atNs);
    void bytesReceived(const QByteArray& bytes, qint64 atNs);

    // The matchers' text and time-out events, for whoever wants them.
    void frequencyReplyText(const QString& text);
    void modeBroadcastText(const QString& text);
    void modeReplyTimedOut();

private:
    struct Request
    {
        enum class Kind {
            Tune,
            SetMode,
            ReadFrequency,
            ReadMode,
            Command, // answered by nothing but an acknowledgement
        };
        Kind kind;
        QList<QByteArray> frames;
        std::optional<qint32> units; // where a tune or a set-frequency frame leaves the radio
        TReceiverMode mode = rmAM; // SetMode
        QList<Done> callers;
        // Replies still owed: the request ends when the last has come, or at its time-out.
        int repliesOwed = 0;
        bool confirmed = false; // a report carried the frequency a tune asked for
        int resends = 0; // after collisions
        int repliesOwedAtCollision = 0;
        // When its frames went on the line, and the line time of those and of its replies.
        qint64 sentAtNs = 0;
        int lineMs = 0;
    };
    // Replies a timed-out request may still bring, until the wait the radio had before it
    // answered (ReplyWaitMs) has passed: taken as late, never as the next request's.
    struct LateReplies
    {
        Request::Kind kind;
        int owed = 0;
        qint64 sentAtNs = 0;
        int lineMs = 0;
        qint64 untilNs = 0;
    };

    void createMatchers();
    void send(const QByteArray& frame);
    void takeFrequency(const QByteArray& data, Source source);
    void takeMode(const QByteArray& data, Source source);
    void takeAcknowledgement(bool done);
    void portLost(const QString& reason);
    void portClosed();
    void storeFrequency(qint64 hertz);
    void storeMode(TReceiverMode mode);
    void heard();

    // The queue (ReceiverLinkQueue.cpp).
    static void tell(const Done& done, Outcome outcome);
    void enqueueFrames(Request request, const std::function<QList<QByteArray>()>& frames, Done done);
    void enqueue(Request request, Done done);
    void command(CivFrame::Command command, const QByteArray& data, Done done);
    // done, once what a confirmation tells of the radio has been taken by learn.
    static Done learning(std::function<void()> learn, Done done);
    void startNext();
    void finish(Outcome outcome);
    void failAll(Outcome outcome);
    void requestTimedOut();
    int lineTimeMs(qsizetype bytes) const;
    bool headIs(Request::Kind kind) const;
    bool setModeWaiting() const;
    void askAgain();
    void replyCame();
    void dropUnsent();
    // The reply wait (ReceiverLinkReplyWait.cpp).
    void noteReplyTime(qint64 sentAtNs, int lineMs);
    void expectLateReplies(const Request& request);
    // True when a reply of this kind is a late one of a timed-out request's, which it then learns from.
    bool tookLateReply(Request::Kind kind);
    void collided();
    void resend();
    // The timer of the wait for the radio (tmrTimeOut), for a request or a round of the search. A
    // wait runs out only once the port has been looked at past its deadline: while the program
    // was held up, a reply may have come in time and still wait unread.
    void startReplyWait(int ms);
    void stopReplyWait();
    void replyWaitRanOut(quint64 wait, bool readsDelivered);

    // True when the stand-in has answered the request, while simulating.
    bool answeredByStandIn(const Request& request);
    // The stand-in's step of its frequency, any size; refused past what a frequency can hold.
    void standInTuneBy(qint64 hertz, const Done& done);

    // The job's hold on the others' requests (ReceiverLinkJob.cpp): true when the request waits
    // for the job's end instead of going in the queue.
    friend class ReceiverLinkJob;
    class JobGate;
    bool heldForJob(Request& request);
    JobGate* m_jobGate = nullptr;

    // The search (ReceiverLinkSearch.cpp).
    void searchWait(int round);
    void endSearch(Outcome outcome);
    void searchTookFrequency(Source source);
    void searchRoundEnded();

    ComPort* pdComPort = nullptr;
    DataPacket* pdGetFreq = nullptr;
    DataPacket* pdGetFreqTx = nullptr;
    DataPacket* pdGetMode = nullptr;
    DataPacket* pdGetModeTx = nullptr;
    DataPacket* m_modeReplies = nullptr;
    DataPacket* m_acknowledged = nullptr;
    DataPacket* m_refused = nullptr;
    QTimer* tmrTimeOut = nullptr;
    quint64 m_replyWait = 0; // counts the waits begun and ended, to tell a stale run-out
    qint64 m_replyDeadlineNs = 0;
    qint64 m_lookedAtNs = 0; // when the port was last read
    QTimer* m_askAgain = nullptr;
    QTimer* m_resend = nullptr;

    quint8 m_radioAddress = CivFrame::ReceiverAddress;
    qint32 m_baud = LineSettings().baud;
    qint64 m_openedAtNs = 0;

    qint64 m_frequency = 0;
    bool m_frequencyKnown = false;
    std::optional<TReceiverMode> m_mode;
    bool m_ghzBand = false;
    bool m_answering = true;
    bool m_simulating = false;
    std::optional<int> m_selectedChannel;
    bool m_memoryMode = false;
    qint64 m_simulatedFrequency = 0;

    std::optional<int> m_slowestReplyMs;
    std::optional<qint64> m_fastestReplyNs; // from a request's frames to its last reply, line time included
    std::optional<LateReplies> m_late;

    QList<Request> m_queue;
    bool m_onWire = false;
    bool m_heardOnWire = false; // something came from the radio since the request went out

    Done m_searchDone;
    int m_searchRound = 0; // 0: no search; 1, 2: the wait running
    int m_searchRepliesOwed = 0; // replies to this wait's requests not yet in
    bool m_searchHeard = false; // a frequency frame came during this wait
    bool m_found = false;
};

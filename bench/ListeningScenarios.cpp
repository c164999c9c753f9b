// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ListeningScenarios.h"

#include "bench/BenchError.h"
#include "bench/DialFlood.h"
#include "bench/EventLoop.h"
#include "bench/RadioProgram.h"
#include "bench/ReceiverSession.h"
#include "bench/TuningPresses.h"
#include "link/ReceiverLink.h"
#include "listening/ListeningLogFile.h"
#include "listening/RestRecorder.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Measures what the listening log costs, in tuning steps and under a stream of broadcasts. Both
// scenarios start a virtual radio, connect a receiver session to it and use LogStates to switch
// the log between its states. The step scenario alternates the states within one session, so that
// drift in the machine falls on them alike. The broadcast scenario holds one state for the whole
// run, while a tally fed by the link and the recorder gives counts to compare with the file and
// the window.
constexpr int BlockPresses = 6;
// Beyond the minimum rest, so that the rest is recorded however late the timer fires.
constexpr int RestMarginMs = 200;

// Puts the window's listening log in a state: the recorder hooked up or not, the log window open
// or closed, a --listening-log file of its own appended to or not.
class LogStates
{
public:
    explicit LogStates(ReceiverSession& session)
        : m_session(session)
    {
        if (!m_folder.isValid())
            throw BenchError(QStringLiteral("no temporary folder for the listening log file"));
    }

    // Can be entered repeatedly: staying in Active keeps the same file object, while leaving it
    // drops the object but not the file on disk, so rows already written still count.
    void enter(ListeningState state)
    {
        m_session.recordRests(state != ListeningState::Off);
        if (state == ListeningState::Active) {
            if (!m_file)
                m_file = std::make_unique<ListeningLogFile>(m_session.rests(), filePath());
            m_session.openListeningLog();
        } else {
            m_file.reset();
            m_session.closeListeningLog();
        }
    }

    // The rows in the file, its header line aside.
    int fileRows() const
    {
        QFile file(filePath());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // A file with a header and three rows has four line ends and gives 3; an empty file gives
        // 0, not -1.
        return qMax(0, int(file.readAll().count('\n')) - 1);
    }

private:
    QString filePath() const { return m_folder.filePath(QStringLiteral("listening.csv")); }

    ReceiverSession& m_session;
    QTemporaryDir m_folder;
    // Declared after the folder, so it is destroyed first, before the folder is removed.
    std::unique_ptr<ListeningLogFile> m_file;
};

// Each round takes every state once, in an order turned by one each round.
template <typename Measure>
void byTurns(LogStates& log, const QList<ListeningState>& states, int rounds, Measure measure)
{
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype k = 0; k < states.size(); ++k) {
            // With three states, round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0,
            // 1, so no state keeps the place after a particular neighbour's start.
            const ListeningState state = states.at((round + k) % states.size());
            log.enter(state);
            measure(state);
        }
    }
}

// The link's reports and the recorder's rows, counted apart from the recorder so that the two can
// be set side by side.
class BroadcastTally
{
public:
    explicit BroadcastTally(ReceiverSession& session)
    {
        QObject::connect(session.link(), &ReceiverLink::frequencyReported, &m_context, [this](qint64 hertz) {
            ++reports;
            // A repeated report of the same frequency is no departure: A, A, B with A active
            // counts one.
            if (m_last && *m_last != hertz && ScanActiveHz.contains(*m_last))
                ++departures;
            m_last = hertz;
        });
        QObject::connect(session.rests(), &RestRecorder::rested, &m_context, [this](const ListeningRow& row) {
            ++rows;
            if (!ScanActiveHz.contains(row.hertz))
                ++strayRows;
        });
    }

    // Leaves the last frequency in place, so a departure on the first report after the restart is
    // still seen.
    void restart() { reports = departures = rows = strayRows = 0; }

    int reports = 0;
    int departures = 0;
    int rows = 0;
    int strayRows = 0;

private:
    QObject m_context; // the connections end with it
    std::optional<qint64> m_last;
};

QList<double>& samplesIn(ListeningRoundTrips& trips, ListeningState state)
{
    switch (state) {
    case ListeningState::Off:
        return trips.offMs;
    case ListeningState::Recording:
        return trips.recordingMs;
    case ListeningState::Active:
        break;
    }
    return trips.activeMs;
}

} // namespace

ListeningRoundTrips roundTripsWithListeningLog(int presses, int restEndingPresses)
{
    // The order of these objects matters at the end: the log goes before the session whose
    // recorder its file is attached to, and the session before the radio it talks to.
    RadioProgram radio(CostBaud, false);
    ReceiverSession session(radio.portName(), CostBaud);
    connectOrThrow(session);
    LogStates log(session);
    ListeningRoundTrips trips;

    // Rounded up to whole blocks: 100 presses become 17 rounds, 102 presses for each state. There
    // is at least one round.
    const int rounds = qMax(1, (presses + BlockPresses - 1) / BlockPresses);
    byTurns(log, {ListeningState::Off, ListeningState::Recording, ListeningState::Active}, rounds,
            [&](ListeningState state) { samplesIn(trips, state) += pressSteps(session, BlockPresses); });

    // Taken after the quick steps, so that only rows from the steps ending a rest are counted.
    const int rowsBefore = session.listeningLogRows();
    trips.restWaitMs = int(session.rests()->minimumRestMs()) + RestMarginMs;
    bool up = true;
    byTurns(log, {ListeningState::Off, ListeningState::Active}, qMax(1, restEndingPresses), [&](ListeningState state) {
        // The wait comes after the state is entered, so the log is already in that state while the
        // radio rests.
        runEventLoop(trips.restWaitMs);
        (state == ListeningState::Off ? trips.restEndingOffMs : trips.restEndingActiveMs)
            .append(pressStep(session, up));
        // Up and down alternate, which keeps the dial on the same pair of frequencies. As the
        // order of the two states also turns each round, each state gets both directions.
        up = !up;
    });
    trips.restRows = session.listeningLogRows() - rowsBefore;
    return trips;
}

ListeningFlood broadcastsWithListeningLog(Broadcasts broadcasts, ListeningState state, int seconds)
{
    RadioProgram radio(CostBaud, false);
    ReceiverSession session(radio.portName(), CostBaud);
    connectOrThrow(session);
    LogStates log(session);
    log.enter(state);
    const bool windowOpen = state == ListeningState::Active;

    BroadcastTally tally(session);
    DialFlood dial(radio);
    // Read before the broadcasts start; a later reading could already be a moved dial, and the
    // wait below would compare with the wrong frequency.
    const qint64 restingOn = session.frequency();
    if (broadcasts == Broadcasts::Scan) {
        QStringList active;
        for (const qint64 hertz : ScanActiveHz)
            active.append(QString::number(hertz));
        radio.command(QStringLiteral("active ") + active.join(u' '));
        radio.command(QStringLiteral("scan %1 %2 %3").arg(ScanLowHz).arg(ScanHighHz).arg(ScanStepHz));
    } else {
        dial.start();
    }
    // The rest the radio was on before the broadcasts began is no part of the run.
    if (!runEventLoopUntil([&] { return session.frequency() != restingOn; }, 5000))
        throw BenchError(QStringLiteral("the radio's dial did not move"));
    // Clears what was counted while waiting for the dial to move. The window and the file cannot
    // be cleared this way, so their counts are noted here and subtracted afterwards.
    tally.restart();
    const int windowBefore = windowOpen ? session.listeningLogRows() : 0;
    const int fileBefore = log.fileRows();

    ListeningFlood flood;
    flood.load = runUnderLoad(seconds);
    flood.reports = tally.reports;
    flood.departures = tally.departures;
    flood.rows = tally.rows;
    flood.strayRows = tally.strayRows;
    flood.fileRows = log.fileRows() - fileBefore;
    if (windowOpen) {
        flood.windowRows = session.listeningLogRows();
        flood.windowRowsGained = *flood.windowRows - windowBefore;
    }
    // Both sources are stopped whichever was started; stopping an idle timer does nothing.
    dial.stop();
    radio.command(QStringLiteral("scan off"));
    // A lost connection would leave the counts and the CPU time too low, so the run is given up
    // rather than reported.
    if (!session.isReady())
        throw BenchError(QStringLiteral("the connection dropped during the broadcasts"));
    return flood;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "memory/ChannelContents.h"
#include "memory/MemoryReport.h"
#include "memory/MemoryStep.h"

#include <QList>

#include <deque>
#include <optional>

// The memory conversation as a plan of requests, one at a time: what to ask the radio next, and
// what each outcome means for the channels. It sends nothing itself; whoever drives it hands
// each step to the link and the outcome back to finish(), and applies the events to the table.
//
// Reading and writing leave the radio as found: the job starts in VFO mode by noting the VFO's
// frequency and mode, and ends back in VFO mode at them. A write goes channel by channel: select
// the channel, VFO mode, tune, set the mode, write, then memory mode, select the channel again and
// read it back. A clear: memory mode, select, clear, select again, read back. Every read-back
// selects its channel first, so that nothing done to the radio between two steps can make it
// read another channel.
//
// A read of a channel that gets no reply is asked once more; a second silence may be a blank
// channel or a radio that stopped answering, so it counts as blank only once the radio has
// answered a later read. The outcome Lost ends the job at once; cancel() lets the channel in hand
// finish and then puts the radio back.
class MemoryJob
{
public:
    struct ChannelWrite
    {
        int channel = 0;
        ChannelSlot contents; // nothing: clear the channel
    };

    // What the table learns: a channel's contents as read from the radio (a read or a read-back),
    // or that the radio took a channel's write.
    struct Event
    {
        enum class Kind {
            Read,
            Written
        };
        Kind kind = Kind::Read;
        int channel = 0;
        ChannelSlot contents;

        friend bool operator==(const Event&, const Event&) = default;
    };

    static MemoryJob reading(const QList<int>& channels);
    static MemoryJob writing(const QList<ChannelWrite>& writes);
    // Memory mode at the channel, which is read on the way; the radio stays there.
    static MemoryJob goingTo(int channel);
    // VFO mode, with its frequency and mode read so that everyone sees them.
    static MemoryJob returningToVfo();

    // The request to send now; nothing once the job is finished.
    std::optional<MemoryStep> nextStep() const;
    // The outcome of nextStep(), and what it taught about the channels.
    QList<Event> finish(const StepResult& result);
    void cancel();

    bool isFinished() const { return m_stage == Stage::Finished; }
    int channelsTotal() const { return int(m_channels.size()); }
    int channelsDone() const { return m_channelsDone; }
    MemoryReport report() const;

private:
    enum class Kind {
        Read,
        Write,
        GoTo,
        BackToVfo
    };
    enum class Stage {
        Starting,
        Channels,
        Restoring,
        Finished
    };
    enum class Purpose {
        EnterVfo,
        EnterMemory,
        NoteFrequency, // the VFO as found
        NoteMode,
        Select,
        ReadFrequency, // a channel's contents, read or read back
        ReadMode,
        Tune,
        SetMode,
        Write,
        Clear,
        RestoreFrequency,
        RestoreMode,
        CheckFrequency, // the VFO after the channels: put back only when it moved
        CheckMode,
        Refresh // a read that only lets everyone see the radio
    };
    enum class Display {
        Unknown,
        Vfo,
        Memory
    };
    struct Planned
    {
        MemoryStep step;
        Purpose purpose = Purpose::EnterVfo;
        int attempt = 1;
        qint64 waitedMs = 0; // by the attempts before this one
    };
    // A channel whose read got no reply twice: blank, if the radio answers a later read.
    struct Silence
    {
        int channel = 0;
        bool readBack = false;
        ChannelSlot written;
    };

    MemoryJob(Kind kind, QList<ChannelWrite> channels);

    void plan(Purpose purpose, const MemoryStep& step);
    void planChannel(const ChannelWrite& channel);
    void planRestore();
    void planRestoreSteps();
    void advance();
    void closeChannel();
    void finishUp();
    void handle(const Planned& done, const StepResult& result, QList<Event>& events);
    void handleRead(const Planned& done, const StepResult& result, QList<Event>& events);
    void handleRestore(const Planned& done, const StepResult& result);
    void retry(const Planned& done, const StepResult& result);
    void channelRead(const ChannelSlot& contents, QList<Event>& events);
    void channelFailed(const QString& reason);
    void stop(const QString& problem);
    void resolveSilences(QList<Event>& events);

    Kind m_kind;
    Stage m_stage = Stage::Starting;
    QList<ChannelWrite> m_channels;
    qsizetype m_next = 0;
    int m_channelsDone = 0;
    std::deque<Planned> m_queue;

    // The channel in hand, and the frequency its read reported before its mode.
    std::optional<ChannelWrite> m_current;
    bool m_currentWritten = false; // the radio took its write
    bool m_currentSettled = false; // its outcome is known, or waits on a silence
    qint64 m_channelHertz = 0;
    QList<Silence> m_silences;

    Display m_display = Display::Unknown;
    std::optional<ChannelContents> m_found;
    // Where this job left the VFO; nothing when a tune or a mode was not confirmed.
    std::optional<qint64> m_vfoHertz;
    std::optional<TReceiverMode> m_vfoMode;
    bool m_cancelled = false;
    // Putting back started over once, after the radio was heard again.
    bool m_restoreRepeated = false;

    MemoryReport m_report;
};

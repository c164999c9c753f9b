// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class AudioChannel;
class ReceiverLink;
class RestRecorder;
class TfrmReceiver;

// The receiver window, in this process, set up as the operator would for a virtual receiver:
// its port and speed chosen; connect() flicks the switch.
class ReceiverSession
{
public:
    ReceiverSession(const QString& portName, int baud);
    ~ReceiverSession();
    ReceiverSession(const ReceiverSession&) = delete;
    ReceiverSession& operator=(const ReceiverSession&) = delete;

    // Flicks the switch; the search runs inside. True when the radio was found.
    bool connect();
    bool isReady() const;
    qint64 frequency() const;
    ReceiverLink* link() const;
    // The window's audio, as the Tools menu sets it.
    AudioChannel* audio() const;

    // Presses the up or down arrow of that decade pair and returns the milliseconds until the
    // window's frequency has moved by stepHz; throws BenchError when it does not within timeoutMs.
    double step(const char* pair, bool up, qint64 stepHz, int timeoutMs);
    // Presses PageUp on the frequency display with its cursor on the digit worth digitHz: ten
    // steps of that digit. The milliseconds until the window's frequency has moved by all ten;
    // throws BenchError when it does not within timeoutMs.
    double pageUp(qint64 digitHz, int timeoutMs);

    // Opens the CI-V monitor from the menu; the number of rows it shows.
    void openMonitor();
    int monitorRows() const;

    // The window's recorder of the radio's rests, which it runs from the start; the listening log
    // window opened from the Tools menu, and closed; the rows that window's table holds.
    RestRecorder* rests() const;
    void openListeningLog();
    void closeListeningLog();
    int listeningLogRows() const;
    // The window offers no switch for the recorder: off unhooks it from the link, the rest in
    // progress ended; on hooks it up again, told the frequency the window shows.
    void recordRests(bool on);

private:
    std::unique_ptr<TfrmReceiver> m_window;
};

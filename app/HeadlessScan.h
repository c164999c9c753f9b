// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ScanOptions.h"
#include "scan/ScanList.h"

#include <QObject>

class AudioChannel;
class ReceiverLink;
class RestRecorder;
class ScanLockouts;
class Scanner;
class AudioSquelch;

// --scan in headless mode: the list named on the command line, swept once the radio is found and
// its audio heard, each event one line on standard error, each stop a row of the listening log
// with the recordings made while it lasted.
class HeadlessScan : public QObject
{
    Q_OBJECT
public:
    HeadlessScan(ReceiverLink* link, AudioChannel* audio, RestRecorder* rests, const ScanOptions& options,
                 QObject* parent = nullptr);
    ~HeadlessScan() override;

    // Reads the saved lists and finds the channels of the one named. False, after saying why,
    // when it names nothing or has no channel: the program does not start.
    bool prepare(const QList<Bookmark>& bookmarks);
    // Starts once the audio is heard: at once, or when its input starts.
    void start();
    Scanner* scanner() const { return m_scanner; }

private:
    void tryStart();

    ReceiverLink* m_link;
    AudioChannel* m_audio;
    ScanOptions m_options;
    AudioSquelch* m_squelch;
    ScanLockouts* m_lockouts;
    Scanner* m_scanner;
    ScanList m_list;
    QList<ScanChannel> m_channels;
    bool m_wanted = false;
};

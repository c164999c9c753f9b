// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "memory/ChannelContents.h"
#include "memory/MemoryJob.h"
#include "memory/MemoryStep.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <array>

class MemoryTable;

// The receiver as the memory conversation sees it through the link: each request with its
// outcome. It keeps the VFO, the display's mode, the selected channel and the 99 channels as the
// bus facts describe them, and has the faults the tests need. The link itself and the bytes on
// the wire are tested against the virtual receiver; this is the conversation's plan alone.
class StepRadio
{
public:
    enum class Blank {
        Silent,
        NotGood,
        Empty
    };

    qint64 vfoHertz = 145'000'000;
    TReceiverMode vfoMode = rmFMN;
    bool memoryMode = false;
    int selected = 1;
    Blank blank = Blank::Empty;
    std::array<ChannelSlot, 99> channels{};

    // Faults: reads of these channels go unanswered once; reads of these channels' modes never
    // answer; these are refused when selected; writes to these are ignored; memory mode is
    // refused; from this request on (counted from 0) the port is lost, or the radio neither hears
    // nor says anything more (until silentUntil, when set).
    QSet<int> muted;
    QSet<int> modeless;
    QSet<int> refused;
    QSet<int> stuck;
    bool refuseMemoryMode = false;
    int lostFrom = -1;
    int silentFrom = -1;
    int silentUntil = -1;
    // Another party selects a channel just before the request of that number goes out.
    QMap<int, int> othersSelect;

    ChannelSlot& channel(int number) { return channels[std::size_t(number - 1)]; }
    StepResult answer(const MemoryStep& step);

    int requests = 0;
    QList<MemoryStep> transcript;

private:
    StepResult read(bool frequency);
};

// Runs a job against the radio to its end, applying what it learns to the table (when given).
// The job is cancelled just before the request numbered cancelAt (counted from 0) goes out.
MemoryReport runJob(MemoryJob& job, StepRadio& radio, MemoryTable* table = nullptr, int cancelAt = -1);

// A transcript as text: "07 03 04 08 08:5 03 ... tune:146520000 mode:AM 09 0B".
QString transcriptText(const QList<MemoryStep>& steps);
